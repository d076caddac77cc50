/*
 * Supplies the long texts the program shows: the agreement is a literal compiled into this unit,
 * while the notices are read from the licence data and converted from UTF-8. Both functions build
 * a new string at each call and keep no state.
 */
#include "application/ui/shell/BuiltInTexts.h"

#include "application/ui/shell/LicenceNotices.h"

namespace kvex::sevo::ui::texts
{

juce::String agreement()
{
    // The compiler joins the adjacent literals into one string, so each piece must carry its own
    // trailing space or line break. Keep the text plain ASCII, which is what juce::String expects
    // from a bare char pointer; other characters would need fromUTF8.
    return "Corvane Sevo End User License Agreement\n\n"
           "Corvane Sevo is the editor for Corvane QZ amplifiers. By choosing \"I Agree\" you accept these "
           "terms; if you do not accept them, choose \"I Disagree\" and the program will close.\n\n"
           "1. Use. You may install and use the editor on computers you own or control, to edit, store and "
           "share presets for your amplifiers and to update their firmware.\n\n"
           "2. Firmware updates. Do not disconnect the amplifier or turn it off while its firmware is being "
           "updated. An interrupted update may leave the amplifier in update mode until it is updated "
           "again.\n\n"
           "3. Usage reports. The editor sends anonymous usage reports (such as program start and quit, "
           "and the outcome of firmware updates) under a random identifier kept on this computer. Signing "
           "in to Corvane Connect links later reports to your account.\n\n"
           "4. Accounts and cloud backups. Backups you store in Corvane Connect are kept with your account. "
           "Your sign-in is stored in the desktop's secret store, never in plain text.\n\n"
           "5. Open-source components. The editor includes open-source libraries and typefaces under their "
           "own licences; the program's \"Licensing\" page lists them. Those licences take precedence for "
           "the components they cover.\n\n"
           "6. No warranty. The editor is provided \"as is\", without warranty of any kind, to the extent "
           "the law allows. Corvane Zuverazediz is not liable for lost data or presets; keep backups.\n";
}

juce::String licences()
{
    const auto text = licenceNotices.text(0);
    // The byte count is passed along, so the conversion does not depend on a terminating zero.
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace kvex::sevo::ui::texts
