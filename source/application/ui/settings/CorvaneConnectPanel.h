#pragma once

#include "application/model/CorvaneConnect.h"
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/settings/SettingsRow.h"

#include <string>

namespace kvex::sevo::ui
{

// The given and the family name when both are set, else the email.
std::string displayName(const connect::UserInfo& info);

// The account row of the settings page: an invitation to sign in while signed out (a click opens
// the web sign-in), who is signed in and "Sign Out" while signed in.
class CorvaneConnectPanel : public SettingsRow
{
public:
    static constexpr const char* signedOutTitle = "Create Account / Sign In";

    explicit CorvaneConnectPanel(CorvaneConnect& corvaneConnect);
    ~CorvaneConnectPanel() override;

    void showUser(const CorvaneConnect::User& user);

    ObservableProperty<bool> hasFullName{false};

private:
    void updateShowInfo();

    CorvaneConnect& corvaneConnect;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
