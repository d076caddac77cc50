#pragma once

#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogOptions.h"
#include "application/ui/toolkit/IDialogFactory.h"

#include <functional>
#include <memory>

namespace kvex::sevo::ui
{

class DialogSources;

// Builds every prompt of the editor by number (0 to 32) and stamps it with its dismiss flags.
// Keeps nothing of what it built.
class DialogFactory : public IDialogFactory
{
public:
    static constexpr int typeCount = 33;
    // How long the self-dismissing confirmation stays.
    static constexpr int selfDismissMs = 1250;

    explicit DialogFactory(DialogSources& sources);

    // Empty for a type outside 0 to 32 and where the dialog needs an amplifier and none is
    // connected.
    std::shared_ptr<DialogComponent> create(int type) override;
    // Type 21 moves `options.icon` out.
    std::shared_ptr<DialogComponent> create(int type, DialogOptions& options) override;

    // The dismiss flags of a type (0 outside the catalogue).
    static int flagsFor(int type);
    // "%Y-%m-%d %I:%M:%S %p" in local time: the default name of a new backup.
    static std::string nowTimestamp();

private:
    std::shared_ptr<DialogComponent> build(int type, DialogOptions& options);
    std::shared_ptr<DialogComponent> buildUnitChooser(const std::string& nodeId,
                                                      const std::string& currentUnit, bool swapMode);
    std::shared_ptr<DialogComponent> buildNewPresetChooser();
    std::shared_ptr<DialogComponent> buildPlain(int type, DialogOptions& options);
    std::shared_ptr<DialogComponent> buildClassDialog(int type, DialogOptions& options);

    DialogSources& sources;
};

} // namespace kvex::sevo::ui
