#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/Spinner.h"

namespace kvex::sevo::ui
{

// A settings page's busy state: the spinner centred on the page's background.
class SpinnerPanel : public CorvaneComponent
{
public:
    static constexpr int spinnerSize = 60;

    SpinnerPanel();

    Spinner& spinnerComponent() { return spinner; }
    void resized() override;

private:
    Spinner spinner;
};

} // namespace kvex::sevo::ui
