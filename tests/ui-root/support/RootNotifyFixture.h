#pragma once

#include "app-support/AnalyticsRecorder.h"
#include "app-support/RecordingUrlLauncher.h"
#include "application/root/App.h"
#include "application/root/RootLevelComponent.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/DialogComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::test
{

// The root view on the real model root, with the simulated USB monitor and the usage reports and
// opened pages recorded. Dialogs are answered as their buttons would.
class RootNotifyFixture : public ::testing::Test
{
protected:
    RootNotifyFixture();
    ~RootNotifyFixture() override;

    // Builds the model root and the root view (tests attach amplifiers first where they need to).
    void build();

    ui::DialogComponent* current() const;
    // The status line of the overlay or the heading of the dialog now shown; empty with none.
    std::string shownText() const;
    // Ends the current dialog with the result and lets its handler run.
    void answer(int result);
    bool pumpUntil(const std::function<bool()>& condition);

    // Adds (or with an empty text removes) the support site in the services file.
    void setSupportSite(const std::string& site);
    // The status line or heading of a dialog.
    static std::string textOf(ui::DialogComponent& dialog);
    // The texts of the dialogs shown since `build`, in order.
    std::vector<std::string> shown;

    // The string properties of every report of the event so far.
    std::vector<std::map<std::string, std::string>> tracked(const std::string& name) const;

    // First: points the usage reports at the loopback recorder before the model root uses them.
    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    std::unique_ptr<::kvex::test::RecordingUrlLauncher::Installation> pages;
    std::unique_ptr<ui::App> app;
    std::unique_ptr<ui::RootLevelComponent> root;
    // The self-dismissing dialogs shown: their timers hold them until they fire.
    std::vector<std::weak_ptr<ui::DialogComponent>> shownDialogs;
    std::unique_ptr<ui::ScopedConnection> shownWatch;
};

} // namespace kvex::sevo::test
