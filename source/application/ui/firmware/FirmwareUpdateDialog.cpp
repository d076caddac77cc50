/*
 * Runs a firmware flash on a worker thread and reports it through dialogs. An update call records
 * the image source and product id, then start() launches the worker, the poll timer and the
 * progress dialog. The worker passes progress to the dialog under `dialogLock` and leaves its
 * result in `succeeded`. Once the timer sees that the thread has ended, it closes the progress
 * dialog and finish() shows the outcome, from which the support page can be opened.
 */
#include "application/ui/firmware/FirmwareUpdateDialog.h"

#include "application/platform/UrlLauncher.h"
#include "application/platform/WebPageOpener.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogOptions.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/IDialogFactory.h"
#include "application/ui/toolkit/ModalDialogComponent.h"
#include "connect-client/analytics/Analytics.h"
#include "hid-host/HIDFlasher.h"

#include "connect-client/connect/ServiceSettings.h"
#include "sevo-sdk/util/Logging.h"

#include <stdexcept>
#include <utility>

namespace kvex::sevo::ui
{
namespace
{

// These numbers select the dialog that the factory builds.
constexpr int progressDialogType = 21;
constexpr int successDialogType = 27;
constexpr int failureDialogType = 28;
constexpr int noticeDialogType = 19;

std::string configuredSupportPage()
{
    return connect::ServiceSettings::load().webPageUrl(connect::WebPage::support);
}

} // namespace

// Measured from the last value shown, not the last one reported, so small steps add up: after 0, a
// report of 0.0006 is dropped and 0.0012 is shown, and the next must then exceed about 0.0022. A
// value that falls back is dropped.
bool FirmwareUpdateDialog::ProgressRule::shows(float progress)
{
    if (progress - lastShown > step)
    {
        lastShown = progress;
        return true;
    }
    return false;
}

// An empty `page` is replaced by the lookup in the service settings, so supportPage() can be
// called without a check.
FirmwareUpdateDialog::FirmwareUpdateDialog(DialogComponentManager& manager, IDialogFactory& factory,
                                           SupportPage page)
    : juce::Thread(threadName)
    , dialogManager(manager)
    , dialogFactory(factory)
    , supportPage(page ? std::move(page) : SupportPage(configuredSupportPage))
{
}

FirmwareUpdateDialog::~FirmwareUpdateDialog()
{
    // The poll stops first, so no outcome dialog is started during destruction. Dropping the
    // progress dialog turns the worker's remaining reports into no-ops, and the wait must end here
    // because run() still uses members of this object.
    stopTimer();
    {
        const juce::ScopedLock lock(dialogLock);
        progressDialog.reset();
    }
    // Never a time limit: a flash cut short leaves the amplifier without firmware. The flasher's own
    // time-outs bound the wait.
    waitForThreadToExit(-1);
}

void FirmwareUpdateDialog::updateFromFile(const juce::File& file, const interface::DeviceInfo& target)
{
    if (updating)
        throw std::logic_error("A firmware update is already running.");
    // A non-empty path is what makes run() flash from the file; the data fields are reset so that
    // nothing of an earlier update remains.
    imagePath = file.getFullPathName().toStdString();
    imageData = nullptr;
    imageSize = 0;
    ownedImage.clear();
    targetProductId = static_cast<std::uint16_t>(target.productId);
    start();
}

void FirmwareUpdateDialog::updateFromData(const std::uint8_t* data, std::size_t size,
                                          const interface::DeviceInfo& target)
{
    if (updating)
        throw std::logic_error("A firmware update is already running.");
    // The empty path makes run() take the bytes instead of a file.
    imagePath.clear();
    ownedImage.clear();
    imageData = data;
    imageSize = size;
    targetProductId = static_cast<std::uint16_t>(target.productId);
    start();
}

void FirmwareUpdateDialog::updateFromImage(std::vector<std::uint8_t> image,
                                           const interface::DeviceInfo& target)
{
    if (updating)
        throw std::logic_error("A firmware update is already running.");
    ownedImage = std::move(image);
    updateFromData(ownedImage.data(), ownedImage.size(), target);
}

void FirmwareUpdateDialog::start()
{
    // Only the amplifier chosen is written: a device swapped in meanwhile is not.
    if (!HIDFlasher::isUpdateModeProduct(targetProductId))
        throw std::invalid_argument("No amplifier in firmware-update mode was chosen.");
    if (!startThread(juce::Thread::Priority::low))
        throw std::runtime_error("The firmware update thread could not be started.");
    // Set after the checks and the thread start, so a start that throws leaves the object free for
    // another attempt.
    updating = true;
    startTimer(pollIntervalMs);

    // The worker is already running and may be reporting. Its reports are dropped until the dialog
    // exists, or wait for this lock; the dialog opens with the preparing text by itself.
    const juce::ScopedLock lock(dialogLock);
    DialogOptions options;
    options.body = preparingText;
    progressDialog =
        std::dynamic_pointer_cast<ModalDialogComponent>(dialogFactory.create(progressDialogType, options));
    dialogManager.showDialog(
        progressDialog, [](int, std::shared_ptr<DialogComponent>) {}, true);
}

void FirmwareUpdateDialog::run()
{
    // Cleared for each run, so an earlier success cannot pass for this one.
    succeeded = false;
    setStatus(preparingText);
    setProgress(-1.0);
    try
    {
        HIDFlasher flasher;
        flasher.targetProductId = targetProductId;
        // A fresh rule per update starts again from 0. The callback holds it by reference, which
        // works because rule and flasher both live until run() leaves this block.
        ProgressRule rule;
        flasher.progressCallback = [this, &rule](float progress)
        {
            if (!rule.shows(progress))
                return;
            setStatus(updatingText);
            setProgress(progress);
        };
        if (!imagePath.empty())
            flasher.flashFromFile(imagePath);
        else
            flasher.flashFromData(imageData, imageSize);
        // Bypasses the rule, which may have held back the last small step, so the dialog ends at
        // full.
        setProgress(1.0);
        // Reached only when the flasher returned without throwing; after a failure the flag stays
        // false and finish() picks the failure dialog.
        succeeded = true;
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::FirmwareUpdateDialog::run",
                 "Firmware update failed! {}", error.what());
        analytics::client().track("Firmware Update Failed",
                                  {{"firmware_version", firmwareVersion}, {"message", error.what()}});
    }
}

void FirmwareUpdateDialog::timerCallback()
{
    // The worker decides when the update is over, not the progress dialog: one dismissed meanwhile
    // must not pass for a failure while the image is still being written.
    if (isThreadRunning())
        return;
    stopTimer();
    waitForThreadToExit(-1);

    std::shared_ptr<ModalDialogComponent> shown;
    {
        // The pointer is copied under the lock and the lock released before dismissing, so the
        // dialog manager is not called while it is held.
        const juce::ScopedLock lock(dialogLock);
        shown = progressDialog;
    }
    // Only our own dialog: another one shown over it meanwhile is left to the outcome to replace.
    if (shown != nullptr && dialogManager.isShowing() && dialogManager.currentDialog() == shown)
        dialogManager.dismiss();
    finish();
}

void FirmwareUpdateDialog::finish()
{
    const bool flashed = succeeded.load();
    if (flashed)
        analytics::client().track("Firmware Update Completed", {{"firmware_version", firmwareVersion}});
    auto outcome = dialogFactory.create(flashed ? successDialogType : failureDialogType);
    // `alive` is held by this object alone, so the token expires with it and a late button press
    // no longer touches `this`.
    const std::weak_ptr<bool> token = alive;
    dialogManager.showDialog(
        std::move(outcome),
        [this, token](int result, std::shared_ptr<DialogComponent>)
        {
            if (result == DialogResult::secondary && token.lock())
                openSupportPage();
        },
        true);
    {
        const juce::ScopedLock lock(dialogLock);
        progressDialog.reset();
    }
    // Cleared last, so a new update is refused until the outcome dialog has been handed over.
    updating = false;
}

// The opener reports a problem through the callback, which shows it as a notice if this object
// still exists.
void FirmwareUpdateDialog::openSupportPage()
{
    const std::weak_ptr<bool> token = alive;
    WebPageOpener::open(
        WebPageOpener::sitePage(connect::WebPage::support, "Help", supportPage()),
        [this, token](const std::string& heading, const std::string& message)
        {
            if (token.lock())
                showNotice(heading, message);
        },
        UrlLauncher::instance());
}

void FirmwareUpdateDialog::showNotice(const std::string& heading, const std::string& message)
{
    DialogOptions options;
    options.heading = heading;
    options.body = message;
    dialogManager.showDialog(dialogFactory.create(noticeDialogType, options), {}, true);
}

// The lock spans the null check and the call, so the dialog cannot be released between them.
void FirmwareUpdateDialog::setProgress(double value)
{
    const juce::ScopedLock lock(dialogLock);
    if (progressDialog != nullptr)
        progressDialog->setProgress(value);
}

void FirmwareUpdateDialog::setStatus(const std::string& text)
{
    const juce::ScopedLock lock(dialogLock);
    if (progressDialog != nullptr)
        progressDialog->setStatusText(text);
}

} // namespace kvex::sevo::ui
