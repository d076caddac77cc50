#pragma once

#include "application/ui/toolkit/CircularProgress.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <memory>
#include <optional>
#include <string>

namespace kvex::sevo::ui
{

// The status dialog shown while a long operation runs: a progress ring (or an icon), a status
// line, optionally a detail text and a secondary button. The status and the progress may be set
// from a worker thread.
class ModalDialogComponent : public DialogComponent
{
public:
    ModalDialogComponent(const std::string& statusText, std::unique_ptr<juce::Drawable> statusDrawable,
                         std::optional<std::string> secondaryText, std::optional<std::string> detailText);
    ~ModalDialogComponent() override;

    // Any thread: the text reaches the status line on the message thread, unless the dialog is gone
    // by then.
    void setStatusText(const std::string& newText);
    // Any thread.
    void setProgress(double value);

    CircularProgress& getProgressRing() { return progressRing; }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::TextEditor& getDetailText() { return detailText; }
    DrawableComponent& getStatusIcon() { return statusIcon; }

private:
    CircularProgress progressRing;
    juce::Label statusLabel;
    juce::TextEditor detailText;
    DrawableComponent statusIcon;
    // Made on the message thread, copied by workers (copying is thread-safe; only the message
    // thread reads the component through it).
    const juce::Component::SafePointer<ModalDialogComponent> self{this};
};

} // namespace kvex::sevo::ui
