#pragma once

#include "sevo-sdk/model/DeviceInfo.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class DialogComponentManager;
class IDialogFactory;
class ModalDialogComponent;

// Writes one firmware image into the amplifier waiting in firmware-update mode, on a worker thread of
// its own, while a progress dialog shows how far it got; then tells the outcome ("Update Successful!"
// or "Update Failed.").
//
// A flash has no cancellation point and a stopped write leaves the amplifier without firmware, so the
// worker is never stopped: the poll and the destructor wait for its own end (the flasher's time-outs
// bound it). The outcome is shown only once the worker has ended, whatever became of the progress
// dialog meanwhile. One update at a time: a second one while the first runs is refused.
class FirmwareUpdateDialog : private juce::Thread, public juce::Timer
{
public:
    static constexpr const char* threadName = "FirmwareUpdate";
    static constexpr int pollIntervalMs = 100;
    // The version of the images the editor carries, as the usage reports name it.
    static constexpr const char* firmwareVersion = "2.0.6";
    static constexpr const char* preparingText = "Preparing...";
    static constexpr const char* updatingText = "Updating...";

    // The maker's support page ("/SevoSupport"); empty when its site is not configured.
    using SupportPage = std::function<std::string()>;

    // Which progress reports of the flasher reach the dialog: those more than a thousandth (in single
    // precision) past the last one shown, so the first report (0) never does and the dialog takes at
    // most about a thousand steps.
    class ProgressRule
    {
    public:
        static constexpr float step = 0.001f;
        // True when `progress` is to be shown; it then becomes the last value shown.
        bool shows(float progress);

    private:
        float lastShown = 0.0f;
    };

    // The support page comes from the service settings unless given.
    FirmwareUpdateDialog(DialogComponentManager& dialogManager, IDialogFactory& dialogFactory,
                         SupportPage supportPage = {});
    ~FirmwareUpdateDialog() override;

    FirmwareUpdateDialog(const FirmwareUpdateDialog&) = delete;
    FirmwareUpdateDialog& operator=(const FirmwareUpdateDialog&) = delete;

    // Each starts an update of `target` (only an amplifier with its product id is written) and throws
    // std::logic_error while an update runs, std::runtime_error when the worker cannot start.
    void updateFromFile(const juce::File& file, const interface::DeviceInfo& target);
    // The bytes must stay valid until the update has ended (the built-in images live as long as the
    // program).
    void updateFromData(const std::uint8_t* data, std::size_t size, const interface::DeviceInfo& target);
    // Keeps its own copy of the bytes.
    void updateFromImage(std::vector<std::uint8_t> image, const interface::DeviceInfo& target);

    // True from the start of an update until its outcome is shown.
    bool isFlashing() const { return updating; }

    // The 100 ms poll (message thread).
    void timerCallback() override;

private:
    void start();
    void run() override;
    void finish();
    void openSupportPage();
    void showNotice(const std::string& heading, const std::string& message);
    // Callable from the worker; nothing happens while no progress dialog is kept.
    void setProgress(double value);
    void setStatus(const std::string& text);

    std::string imagePath;
    const std::uint8_t* imageData = nullptr;
    std::size_t imageSize = 0;
    std::vector<std::uint8_t> ownedImage;
    std::uint16_t targetProductId = 0;
    std::atomic<bool> succeeded{false};
    bool updating = false;
    juce::CriticalSection dialogLock;
    DialogComponentManager& dialogManager;
    IDialogFactory& dialogFactory;
    SupportPage supportPage;
    std::shared_ptr<ModalDialogComponent> progressDialog;
    // Result callbacks run later: they reach this object only while the token lives.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace kvex::sevo::ui
