/*
 * Binds an account row to the sign-in model. The signedIn flag switches between icon and button,
 * while the user record fills the title and the info text; both are applied once during
 * construction and followed through connections after that. The click gesture starts a login, the
 * clicked signal a logout.
 */
#include "application/ui/settings/CorvaneConnectPanel.h"

#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{
namespace
{
bool hasBothNames(const connect::UserInfo& info)
{
    return !info.givenName.empty() && !info.familyName.empty();
}
} // namespace

std::string displayName(const connect::UserInfo& info)
{
    return hasBothNames(info) ? info.givenName + " " + info.familyName : info.email;
}

CorvaneConnectPanel::CorvaneConnectPanel(CorvaneConnect& model)
    : SettingsRow("", "")
    , corvaneConnect(model)
{
    title.setFont(bodyFont22());
    buttonText.set("Sign Out");

    connections += getClickGesture().clicked.connect(
        [this]
        {
            // The gesture stays connected in both states, so a click while signed in has to be
            // ignored here.
            if (!corvaneConnect.signedIn.value)
                corvaneConnect.login();
        });
    connections += clicked.connect([this] { corvaneConnect.logout(); });

    const auto followSignedIn = [this](const bool& signedIn)
    {
        showIcon.set(!signedIn);
        showButton.set(signedIn);
        updateShowInfo();
    };
    followSignedIn(corvaneConnect.signedIn.value);
    connections += corvaneConnect.signedIn.connect(followSignedIn);

    hasFullName.set(hasBothNames(corvaneConnect.user().info));
    connections += hasFullName.connect([this](const bool&) { updateShowInfo(); });
    updateShowInfo();

    showUser(corvaneConnect.user());
    connections += corvaneConnect.userChanged.connect(
        [this](const CorvaneConnect::User& user)
        {
            hasFullName.set(hasBothNames(user.info));
            showUser(user);
        });
}

CorvaneConnectPanel::~CorvaneConnectPanel() = default;

void CorvaneConnectPanel::updateShowInfo()
{
    // Without both names the title is already the email, and the info text would repeat it. With a
    // given name alone, hasFullName is false and the info stays hidden.
    showInfo.set(corvaneConnect.signedIn.value && hasFullName.value);
}

void CorvaneConnectPanel::showUser(const CorvaneConnect::User& user)
{
    // Goes by the record's own loggedIn flag, not by the signedIn property that drives the icon
    // and button.
    if (user.loggedIn)
    {
        title.setText(displayName(user.info), juce::dontSendNotification);
        infoText.set(user.info.email);
    }
    else
    {
        title.setText(signedOutTitle, juce::dontSendNotification);
        infoText.set("");
    }
}

} // namespace kvex::sevo::ui
