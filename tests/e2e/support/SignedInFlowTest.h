#pragma once

#include "support/FlowTest.h"
#include "support/PrivateSecretService.h"
#include "support/RecordingBrowser.h"

#include "app-support/AnalyticsRecorder.h"
#include "support/FakeAccountService.h"

#include <string>

namespace kvex::sevo::e2e
{

// A flow whose user signs in as a person does: the account row opens the sign-in page in the
// browser, whose redirect starts a second editor that hands it to the first. The fake account
// service (login, account and product API on one loopback server) and the recorder of usage
// reports are the editor's services; the sign-in is kept in a secret store of the flow's own.
class SignedInFlowTest : public FlowTest
{
protected:
    static constexpr const char* signedOutTitle = "Create Account / Sign In";
    // The fake service's user, who gave no names.
    static constexpr const char* signedInTitle = "ada@example.com";
    // The id the product API knows that user by: the account service's answer to the token check.
    static constexpr const char* userId = "acct/42?#";

    SignedInFlowTest();

    // Waits until the account row shows `expected`.
    bool waitForAccountTitle(const std::string& expected);
    // The settings page, from the device list, with its account row still inviting to sign in.
    void openSettings();
    // Signs in from the settings page and waits until the account row shows the user.
    void signIn();
    // What the account service has received, for a failure message.
    std::string requestsSeen();
    // Whether the server has received a request of the method and path whose body holds `bodyPart`.
    static bool received(kvex::test::LoopbackServer& server, const std::string& method,
                         const std::string& path, const std::string& bodyPart = {});

    // The editor keeps the sign-in in the desktop's secret store: one of the flow's own.
    PrivateSecretService secrets;
    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
    kvex::test::FakeAccountService service;
    RecordingBrowser browser;
};

} // namespace kvex::sevo::e2e
