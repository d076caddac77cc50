/*
 * Turns a prompt number into a finished dialog. A call to create rejects numbers outside the
 * table, lets build route the rest to one of four builders, and stamps the result with its entry
 * in flagTable. The builders read the preset name, the slots and the amplifier through the sources
 * at the time of the call, so a dialog starts from what was current when it was built; the device
 * chooser receives the observable list itself. Notices with a common layout share buildNotice. The
 * result can be empty, so callers must check it before showing it.
 */
#include "application/ui/dialogs/DialogFactory.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/ui/dialogs/AmpPresetSelectDialog.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/dialogs/ClearPresetDialogComponent.h"
#include "application/ui/dialogs/ConnectionDialogComponent.h"
#include "application/ui/dialogs/DialogSources.h"
#include "application/ui/dialogs/NewOverwriteDialogComponent.h"
#include "application/ui/dialogs/RenameDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ModalDialogComponent.h"
#include "application/ui/toolkit/StyleHelpers.h"

#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/util/TextUtilities.h"

#include <spdlog/spdlog.h>

#include <array>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace kvex::sevo::ui
{
namespace
{
using namespace DismissFlag;

// Indexed directly by dialog type, so the order of the entries matters: a new type needs its entry
// at its own position and a larger typeCount. An entry left out at the end would silently become
// 0, meaning no flags.
constexpr std::array<int, DialogFactory::typeCount> flagTable{
    preset | unitChooser, // 0
    preset | unitChooser, // 1
    preset,               // 2
    saveAs,               // 3
    preset,               // 4
    preset,               // 5
    saveAs,               // 6
    preset,               // 7
    preset,               // 8
    preset,               // 9
    0,                    // 10
    0,                    // 11
    0,                    // 12
    0,                    // 13
    preset,               // 14
    preset,               // 15
    deviceChooser,        // 16
    anyInput,             // 17
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0, // 18 to 32
};

// Decodes explicitly because the juce::String constructor for a plain char pointer expects ASCII,
// and preset or unit names may hold other characters.
juce::String utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// The shared layouts of the plain notices.
enum class Layout
{
    alert,   // A
    notice,  // B
    picture, // C
};

struct LayoutGeometry
{
    int width;
    int height;
    int iconTop;
    int iconSize;
    int headingTop;
    float headingFont;
    int messageTop;
    float messageFont;
};

// The picture case leaves the switch and returns below it, which gives each path a result without
// a default label. Its icon position and size are 0 because buildNotice sets no icon for that
// layout.
LayoutGeometry geometry(Layout layout)
{
    switch (layout)
    {
    case Layout::alert:
        return {408, 594, 80, 64, 169, 27.0f, 267, 16.0f};
    case Layout::notice:
        return {408, 474, 80, 64, 169, 27.0f, 268, 16.0f};
    case Layout::picture:
        break;
    }
    return {576, 686, 0, 0, 85, 27.0f, 499, 16.0f};
}

// One plain notice of layout A, B or C.
struct Notice
{
    Layout layout;
    const char* icon;    // A and B
    const char* picture; // C
    std::string heading;
    std::string message;
    // Used by A and B; buildNotice gives the message of C a fixed height of 50.
    int messageHeight;
    // Both button texts are borrowed pointers and must stay valid until buildNotice returns; type
    // 20 passes one that points into its options.
    const char* secondary;
    const char* confirm;
};

// Everything but the link and the extra close icons of the rows that have them.
std::shared_ptr<DialogComponent> buildNotice(AssetCatalog& assets, const Notice& notice)
{
    const auto g = geometry(notice.layout);
    auto dialog = std::make_shared<DialogComponent>();
    dialog->setSize(g.width, g.height);
    if (notice.layout == Layout::picture)
    {
        juce::Image image;
        assets.image(notice.picture, image);
        dialog->setImage(image, 197, 480, 278);
        dialog->setMessage(utf8(notice.message), g.messageTop, g.messageFont, 50);
    }
    else
    {
        dialog->setIcon(assets.drawable(notice.icon), g.iconTop, g.iconSize);
        // With an empty message none is set here, which leaves room for type 20 to set an
        // attributed one afterwards.
        if (!notice.message.empty())
            dialog->setMessage(utf8(notice.message), g.messageTop, g.messageFont, notice.messageHeight);
    }
    dialog->setHeading(utf8(notice.heading), g.headingTop, g.headingFont);
    // The alert layout gets neither a close icon nor a bottom margin here. Types 18 and 31 add
    // what they need themselves, while 19 and 20 do without.
    if (notice.layout != Layout::alert)
    {
        dialog->setCloseButton(assets, DialogResult::close, 24, 24);
        dialog->setButtonBottomMargin(notice.layout == Layout::notice ? 48 : 54);
    }
    dialog->setSecondaryButton(notice.secondary, DialogResult::secondary);
    dialog->setConfirmButton(notice.confirm, true);
    return dialog;
}

// Has no final full stop because type 29 continues the sentence with one, while type 30 shows the
// text as it stands.
const char* const unsupportedStart =
    "This amp is not supported with the \nSevo Desktop App. Only Kestrin QZ and "
    "Dovra QZ amps are currently supported";

// Ends the confirmation after its time. Keeps the dialog until it fires (a dialog that ended before
// stays ended); one still pending when the program ends is deleted with JUCE, so a quit right after
// a confirmation leaves nothing behind.
class SelfDismiss final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    // The time runs from this call, which the factory makes while building the dialog, not from
    // the moment it is shown. A dialog that is not modal when the timer fires is left alone.
    static void start(std::shared_ptr<DialogComponent> dialog, int milliseconds)
    {
        // Owns itself: deleted when it fires or at shutdown, whichever comes first.
        (new SelfDismiss(std::move(dialog)))->startTimer(milliseconds);
    }

private:
    explicit SelfDismiss(std::shared_ptr<DialogComponent> shown)
        : dialog(std::move(shown))
    {
    }

    void timerCallback() override
    {
        stopTimer();
        // The false argument makes the test true even when another modal component lies on top, so
        // the confirmation still ends underneath it.
        if (dialog->isCurrentlyModal(false))
            dialog->exitModalState(DialogResult::dismissed);
        // Must stay the last statement, since no member may be touched after it. It also drops
        // this object's share of the dialog, which may destroy the dialog.
        delete this;
    }

    std::shared_ptr<DialogComponent> dialog;
};

// The current preset's name may be null; the dialogs built with this helper always receive a name
// object instead.
std::shared_ptr<const interface::PresetName> nameOrEmpty(std::shared_ptr<const interface::PresetName> name)
{
    if (name)
        return name;
    return std::make_shared<interface::PresetName>(interface::PresetName::emptyName());
}
} // namespace

// Keeps only a reference, so the sources must outlive the factory.
DialogFactory::DialogFactory(DialogSources& dialogSources)
    : sources(dialogSources)
{
}

// The default options live only for the length of this call.
std::shared_ptr<DialogComponent> DialogFactory::create(int type)
{
    DialogOptions options;
    return create(type, options);
}

std::shared_ptr<DialogComponent> DialogFactory::create(int type, DialogOptions& options)
{
    // The unsigned cast lets one comparison reject both ends of the range: -1 becomes a huge
    // number and fails just as 33 does.
    if (static_cast<unsigned int>(type) >= static_cast<unsigned int>(typeCount))
        return {};
    auto dialog = build(type, options);
    // A builder may return nothing, for example when no amplifier is connected. Setting the flags
    // here rather than in the builders keeps flagTable the one place that decides them.
    if (dialog)
        dialog->setDismissFlags(flagsFor(type));
    return dialog;
}

int DialogFactory::flagsFor(int type)
{
    // Repeats the range check of create because this method is public and can be called with any
    // number, which would otherwise index outside the table.
    if (static_cast<unsigned int>(type) >= static_cast<unsigned int>(typeCount))
        return 0;
    return flagTable[static_cast<std::size_t>(type)];
}

std::string DialogFactory::nowTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, whereas std::localtime returns a pointer to storage shared with
    // other callers.
    localtime_r(&now, &local);
    char text[64] = {};
    // The hour is on the twelve-hour clock, so 14:07:09 ends up as 02:07:09 followed by the
    // afternoon marker. The text then has 22 characters with a two-letter marker, well within the
    // buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %I:%M:%S %p", &local);
    return text;
}

std::shared_ptr<DialogComponent> DialogFactory::build(int type, DialogOptions& options)
{
    // The two switches must agree: a type handled in buildPlain has to be listed here too, or it
    // falls to buildClassDialog and comes back empty.
    switch (type)
    {
    case 0:
    case 1:
        // For these types the options carry identifiers, not wording: title holds the node to
        // change and message the unit it has now.
        return buildUnitChooser(options.title, options.message, true);
    case 11:
        return buildNewPresetChooser();
    case 5:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        return buildPlain(type, options);
    default:
        return buildClassDialog(type, options);
    }
}

// Builds one choice for each unit that the amplifier's facts list for the node. The local device
// value shares ownership of operations and facts, so both stay alive while the list is built, even
// if the connection ends meanwhile.
std::shared_ptr<DialogComponent>
DialogFactory::buildUnitChooser(const std::string& nodeId, const std::string& currentUnit, bool swapMode)
{
    const auto device = sources.currentDevice();
    if (!device)
        return {};
    // Only a swap marks the focused node; the chooser for a new preset passes false and skips
    // this.
    if (swapMode)
        device.operations->captureMarker(sources.focusedNodeId());

    // Each choice holds the device weakly: a chooser outliving its amplifier writes to nothing.
    const std::weak_ptr<interface::ISevoDevice> weakDevice = device.operations;
    std::vector<SwapOption> options;
    for (const auto& unit : device.facts->dspUnitsForCategory(nodeId))
    {
        SwapOption option;
        option.displayName = util::capitalizeWords(unit.menuName18Max());
        // A unit without a layout still becomes a choice, with the option's default picture.
        if (const auto* look = sources.looks().skeuoLayoutFor(unit.corvaneId()))
            option.picture = look->thumbnailImage;
        // Runs long after this method has returned, so the unit and node identifiers are captured
        // as copies, not as references to the parameters or the loop variable.
        option.apply = [weakDevice, unitId = unit.corvaneId(), nodeId]
        {
            if (const auto target = weakDevice.lock())
                target->replaceNode(unitId, nodeId);
        };
        option.unitFlag = unit.isEnabled();
        // Compares identifiers, not display names. If currentUnit matches none of the units, no
        // choice is marked as current.
        option.isCurrent = unit.corvaneId() == currentUnit;
        options.push_back(std::move(option));
    }
    return std::make_shared<ChangeEffectDialogComponent>(std::move(options), sources.assetCatalog(),
                                                         normaliseCategoryName(nodeId), swapMode);
}

std::shared_ptr<DialogComponent> DialogFactory::buildNewPresetChooser()
{
    const auto device = sources.currentDevice();
    if (!device)
        return {};
    std::string ampNodeId;
    try
    {
        // Looking up the amplifier node may throw. The exception is turned into an empty result
        // here, so callers handle it just like a missing amplifier.
        ampNodeId = sources.activeChainNodes().ampNodeModel().nodeId();
    }
    catch (const std::exception& error)
    {
        // A chain without an amplifier has nothing to choose for.
        spdlog::error("DialogFactory: no amp chooser for a new preset: {}", error.what());
        return {};
    }
    // The amplifier's default unit is the one marked as current here, whatever unit the shown
    // chain uses.
    return buildUnitChooser(ampNodeId, device.facts->defaultAmpDspUnitId(), false);
}

std::shared_ptr<DialogComponent> DialogFactory::buildClassDialog(int type, DialogOptions& options)
{
    auto& assets = sources.assetCatalog();
    switch (type)
    {
    case 2:
        // Types 2 and 3 build the same dialog from the same name and list. They differ in the
        // title and in the slot passed: the next empty one for a duplicate, the selected one for a
        // save.
        return std::make_shared<SaveAsDialogComponent>(nameOrEmpty(sources.presetName()), assets,
                                                       sources.nextEmptySlot(), sources.ampBankItems(),
                                                       "DUPLICATE TO");
    case 3:
        return std::make_shared<SaveAsDialogComponent>(nameOrEmpty(sources.presetName()), assets,
                                                       sources.selectedSlot(), sources.ampBankItems(),
                                                       "SAVE AS");
    case 4:
        // The dialog itself takes only a name, so the need for a connected amplifier has to be
        // checked here.
        if (!sources.currentDevice())
            return {};
        return std::make_shared<RenameDialogComponent>(nameOrEmpty(sources.presetName()));
    case 6:
        return std::make_shared<NewOverwriteDialogComponent>("SAVE AS");
    case 7:
    case 8:
    {
        // Types 7 and 8 share one dialog without a title text and with a height of 300; type 8
        // also replaces the question.
        auto dialog = std::make_shared<NewOverwriteDialogComponent>("");
        dialog->setSize(NewOverwriteDialogComponent::width, 300);
        if (type == 8)
            dialog->setQuestion(
                "Some existing presets will be overwritten,\nare you sure you want to continue?");
        return dialog;
    }
    case 9:
        return std::make_shared<NewOverwriteDialogComponent>("DUPLICATE TO");
    case 10:
    {
        std::shared_ptr<const interface::PresetName> name =
            interface::PresetNameQZ::fromDisplayName("My      Preset");
        return std::make_shared<SaveAsDialogComponent>(std::move(name), assets, sources.nextEmptySlot(),
                                                       sources.ampBankItems(), "NEW PRESET");
    }
    case 12:
        return std::make_shared<NewOverwriteDialogComponent>("NEW PRESET");
    case 13:
        return std::make_shared<AmpPresetSelectDialog>(assets, options.index, sources.ampBankItems(),
                                                       options.heading);
    case 15:
        return std::make_shared<ClearPresetDialogComponent>(options.index, options.heading);
    case 16:
        // Passes the observable list, not a copy, so the chooser can follow amplifiers that come
        // and go while it is open.
        return std::make_shared<ConnectionDialogComponent>(sources.availableDevices(), assets);
    case 22:
    {
        auto dialog = std::make_shared<BackupDialogComponent>();
        // A heading given by the caller wins; the timestamp is only the fallback for an empty one.
        dialog->setName(options.heading.empty() ? nowTimestamp() : options.heading);
        return dialog;
    }
    default:
        return {};
    }
}

std::shared_ptr<DialogComponent> DialogFactory::buildPlain(int type, DialogOptions& options)
{
    auto& assets = sources.assetCatalog();
    switch (type)
    {
    case 5:
    {
        auto dialog = std::make_shared<DialogComponent>();
        dialog->setTitle("UNSAVED CHANGES", false);
        dialog->setMessage(
            "You have unsaved preset changes that will be discarded.\n Would you like to save your "
            "changes?",
            104, 14.0f, 60);
        // The roles swap here: the close icon cancels, "No" discards.
        dialog->setSecondaryButton("No", DialogResult::close);
        dialog->setConfirmButton("Yes", true);
        dialog->setCloseButton(assets, DialogResult::secondary, 8, 16);
        return dialog;
    }
    case 14:
    {
        auto dialog = std::make_shared<DialogComponent>();
        dialog->setTitle("AUDITION REQUIRED", true);
        dialog->setMessage("You must audition before you can edit a preset.\nWould you like to audition now?",
                           105, 14.0f, 50);
        dialog->setSecondaryButton("No", DialogResult::secondary);
        dialog->setConfirmButton("Yes, Audition", true);
        return dialog;
    }
    case 17:
    {
        auto dialog = std::make_shared<DialogComponent>();
        dialog->setSize(240, 240);
        dialog->setIcon(assets.drawable("iconcheckcircle"), 58, 76);
        dialog->setHeading(utf8(options.body), 153, 20.0f);
        // From here the timer shares ownership of the dialog with the caller, so the dialog lives
        // at least until the timer fires or the program shuts down.
        SelfDismiss::start(dialog, selfDismissMs);
        return dialog;
    }
    case 18:
    {
        // The message starts at 267 and is 96 high, so it ends at 363, exactly where the link
        // below begins. Changing the height means moving the link as well.
        auto dialog =
            buildNotice(assets, {Layout::alert, "iconalertcircle", nullptr, "Disconnected",
                                 "Oops! Looks like there's a problem with the\nUSB connection on your "
                                 "device. Make sure your\ndevice is powered on and connected.",
                                 96, "Dismiss", "Rescan"});
        dialog->setLink("Need help?", sources.supportPageUrl(), 363, 16.0f, sources.urlLauncher());
        // The link receives the page in two forms: the plain address above, and here a site page
        // along with the callback that tells the user when it cannot be opened.
        dialog->getLink().setPage(
            WebPageOpener::sitePage(connect::WebPage::support, "Need help?", sources.supportPageUrl()),
            sources.webPageNotice());
        dialog->setButtonBottomMargin(48);
        return dialog;
    }
    case 19:
        return buildNotice(assets, {Layout::alert, "iconalertcircle", nullptr, options.heading, options.body,
                                    200, "Help", "OK"});
    case 20:
    {
        auto dialog = buildNotice(assets, {Layout::alert, "iconalertcircle", nullptr, options.heading,
                                           options.body, 200, "Cancel", options.buttonText.c_str()});
        // Attributed text is used only when the plain body is empty. The position 267 repeats the
        // message top of the alert layout and 200 the height passed above, so both kinds of text
        // occupy the same area.
        if (options.body.empty())
            dialog->setAttributedMessage(options.attributedBody, 267, 200);
        return dialog;
    }
    case 21:
    {
        // Turns an empty text into no value, so the dialog can tell a button or detail that was
        // not asked for from one with a text.
        auto optional = [](const std::string& text)
        {
            return text.empty() ? std::nullopt : std::optional<std::string>(text);
        };
        return std::make_shared<ModalDialogComponent>(options.body, std::move(options.icon),
                                                      optional(options.buttonText),
                                                      optional(options.detailText));
    }
    case 23:
    {
        // Assembled by hand because it mixes layouts: the size of the picture layout, but an icon
        // and heading placed as in the other two.
        auto dialog = std::make_shared<DialogComponent>();
        dialog->setSize(576, 686);
        dialog->setIcon(assets.drawable("iconampfound"), 80, 64);
        dialog->setHeading("Amp Update Required", 169, 27.0f);
        dialog->setMessage("Please update your amp to the latest\nfirmware to use Corvane Sevo.", 343, 16.0f,
                           50);
        dialog->setCloseButton(assets, DialogResult::close, 24, 24);
        dialog->setSecondaryButton("Help", DialogResult::secondary);
        dialog->setConfirmButton("Next", true);
        dialog->setButtonBottomMargin(54);
        return dialog;
    }
    case 24:
        return buildNotice(
            assets, {Layout::picture, nullptr, "firmwareinfo", "To Enter Firmware Mode\nPower On Sequence",
                     "Power on the amp while holding down the encoder knob,\nthen release after 3 "
                     "seconds. Amp Screen will remain blank.",
                     50, "Help", "OK"});
    case 25:
        return buildNotice(assets,
                           {Layout::notice, "iconapplaptop", nullptr, "App Update Required",
                            "Please update to the latest version of\nSevo to use with your current device.",
                            50, "Help", "Learn More"});
    case 26:
        // In this notice the secondary result means no, whereas in its neighbours the same result
        // stands for help.
        return buildNotice(assets,
                           {Layout::picture, nullptr, "firmwareupdating", "Ready to Update Amp Firmware",
                            "Your device is in firmware update mode. Would you like\nto update it? Do not "
                            "disconnect your amp.",
                            50, "No", "Yes"});
    case 27:
        return buildNotice(assets, {Layout::notice, "iconcheckcircle", nullptr, "Update Successful!",
                                    "Please restart your amp.", 50, "Help", "OK"});
    case 28:
        return buildNotice(assets,
                           {Layout::notice, "iconalertcirclered", nullptr, "Update Failed.",
                            "Please reboot your amp into firmware mode,\nand try again.", 50, "Help", "OK"});
    case 29:
        return buildNotice(assets, {Layout::notice, "iconampfound", nullptr, "Unsupported Device",
                                    std::string(unsupportedStart) + ". Please download the Sevo Mobile App.",
                                    75, "Help", "Learn More"});
    case 30:
        return buildNotice(assets, {Layout::notice, "iconampfound", nullptr, "Unsupported Device",
                                    unsupportedStart, 75, "Help", "Learn More"});
    case 31:
    {
        // The message ends at 382, from a top of 267 and a height of 115, which leaves a gap of 34
        // before the link at 416.
        auto dialog =
            buildNotice(assets, {Layout::alert, "iconalertcirclered", nullptr, "No Device Found",
                                 "Make sure your device is powered on\nand connected to your computer.\n\n"
                                 "Your device might not be detected if the\nfirmware is out-dated.\n",
                                 115, "Dismiss", "Update Firmware"});
        dialog->setLink("Need help?", sources.supportPageUrl(), 416, 16.0f, sources.urlLauncher());
        dialog->getLink().setPage(
            WebPageOpener::sitePage(connect::WebPage::support, "Need help?", sources.supportPageUrl()),
            sources.webPageNotice());
        // Added here because buildNotice gives the alert layout no close icon. Closing and
        // "Dismiss" thus report different results.
        dialog->setCloseButton(assets, DialogResult::close, 24, 24);
        dialog->setButtonBottomMargin(48);
        return dialog;
    }
    case 32:
        // A bare dialog: size, texts and buttons are not set here, so whoever asks for it has to
        // supply them.
        return std::make_shared<DialogComponent>();
    default:
        return {};
    }
}

} // namespace kvex::sevo::ui
