/*
 * Runs the root view against a simulated USB monitor and turns the dialogs it shows into text that
 * a test can compare. The constructor installs the recorders and the monitor factory before
 * `build` creates the model and the view. From then on a watch on the root's dialog signal fills
 * `shown`, while `answer` and `shownText` act on whatever `current` finds. The destructor takes it
 * all down in a fixed order and waits for dialogs that outlive the root.
 */
#include "support/RootNotifyFixture.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ModalDialogComponent.h"

#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace kvex::sevo::test
{

RootNotifyFixture::RootNotifyFixture()
{
    // The recorder is one shared instance, so reports of an earlier test would otherwise be
    // counted here.
    recorder.clear();
    pages = ::kvex::test::RecordingUrlLauncher::install();
    ui::DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
}

RootNotifyFixture::~RootNotifyFixture()
{
    // Disconnects while the root still exists, so nothing shown during the teardown reaches
    // `shown`.
    shownWatch.reset();
    // A dialog still up is held by its modal state: end it.
    if (root)
        root->dismissDialog();
    // Handlers of the dismissed dialog may still be queued; they run here, while the root and the
    // model they may use are alive.
    pumpPending();
    root.reset();
    app.reset();
    ampsim::SimBus::instance().detachAll();
    ui::DeviceState::setUsbMonitorFactory({});
    setSupportSite("");
    // A confirmation's timer keeps it until it fires: let those run out before the process can end.
    pumpUntil(
        [this]
        {
            // True at once when no self-dismissing dialog was shown, as the list is then empty.
            return std::all_of(shownDialogs.begin(), shownDialogs.end(),
                               [](const auto& dialog) { return dialog.expired(); });
        });
}

void RootNotifyFixture::build()
{
    app = std::make_unique<ui::App>();
    root = std::make_unique<ui::RootLevelComponent>(*app);
    root->setBounds(0, 0, 1280, 800);
    shownWatch = std::make_unique<ui::ScopedConnection>(root->dialogShown.connect(
        [this](ui::DialogComponent& dialog)
        {
            shown.push_back(textOf(dialog));
            // Held weakly, so that watching a dialog does not itself keep it alive.
            if ((dialog.dismissFlags() & ui::DismissFlag::anyInput) != 0)
                shownDialogs.push_back(root->getDialogs().currentDialog());
        }));
}

std::string RootNotifyFixture::textOf(ui::DialogComponent& dialog)
{
    if (auto* overlay = dynamic_cast<ui::ModalDialogComponent*>(&dialog))
        return overlay->getStatusLabel().getText().toStdString();
    if (dialog.getHeadingLabel().getText().isNotEmpty())
        return dialog.getHeadingLabel().getText().toStdString();
    return dialog.getTitleLabel().getText().toStdString();
}

ui::DialogComponent* RootNotifyFixture::current() const
{
    const auto dialog = root->getDialogs().currentDialog();
    if (!dialog || !root->getDialogs().isShowing() || !dialog->isCurrentlyModal(false))
        return nullptr;
    return dialog.get();
}

std::string RootNotifyFixture::shownText() const
{
    auto* dialog = current();
    return dialog == nullptr ? std::string() : textOf(*dialog);
}

void RootNotifyFixture::answer(int result)
{
    auto* dialog = current();
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_NE(dialog, nullptr) << "no dialog to answer";
    dialog->exitModalState(result);
    pumpPending();
}

bool RootNotifyFixture::pumpUntil(const std::function<bool()>& condition)
{
    return ::kvex::sevo::test::pumpUntil(condition, std::chrono::seconds(60));
}

void RootNotifyFixture::setSupportSite(const std::string& site)
{
    const auto path = recorder.configHome() / "Corvane Zuverazediz" / "Corvane Sevo" / "services.json";
    // The temporary stream closes at the end of this statement, before the same file is opened for
    // writing below. A missing or malformed file makes the parse throw.
    nlohmann::json services = nlohmann::json::parse(std::ifstream(path));
    if (site.empty())
        services.erase("supportSiteBase");
    else
        services["supportSiteBase"] = site;
    std::ofstream(path) << services.dump(2);
}

std::vector<std::map<std::string, std::string>> RootNotifyFixture::tracked(const std::string& name) const
{
    std::vector<std::map<std::string, std::string>> result;
    for (const auto& event : recorder.tracked(name))
    {
        std::map<std::string, std::string> properties;
        for (const auto& [key, value] : event.properties.items())
            if (value.is_string())
                properties[key] = value.get<std::string>();
        result.push_back(std::move(properties));
    }
    return result;
}

} // namespace kvex::sevo::test
