/*
 * Shows one backup and asks for confirmation before acting on it. setBackup stores the item and
 * fills the page from it; the buttons then build a prompt from that stored item and emit it
 * through the settings model together with a callback. Only the callback reaches the restore
 * controller, so a click alone changes nothing. promptText turns such a message into styled text,
 * relying on the line breaks the two confirm methods put around the title.
 */
#include "application/ui/settings/RestoreDetail.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/RestoreController.h"
#include "application/support/Timestamp.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/toolkit/Fonts.h"

#include "sevo-sdk/model/Device.h"

#include <limits>

namespace kvex::sevo::ui
{
namespace
{
constexpr juce::uint32 pageBackground = 0xff2b2f30;
constexpr juce::uint32 restoreBackground = 0xff27925e;
constexpr juce::uint32 messageColour = 0xffcccccc;

void styleLine(juce::Label& label)
{
    label.setFont(bodyFont16());
    label.setJustificationType(juce::Justification::centred);
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
}

void styleButton(DrawableButton& button, const char* text)
{
    button.setText(text);
    button.setFont(headingFont14Spaced());
    button.setColour(juce::DrawableButton::textColourId, juce::Colours::white);
}
} // namespace

RestoreDetail::RestoreDetail(const AssetCatalog& assetCatalog, Settings& settingsModel,
                             RestoreController& restoreController)
    : assets(&assetCatalog)
    , settings(&settingsModel)
    , controller(&restoreController)
    , header("", assetCatalog.drawable("iconarrowleft"))
{
    background.set(juce::Colour(pageBackground));
    picture.setInterceptsMouseClicks(false, false);
    styleLine(productLabel);
    styleLine(createdLabel);
    styleButton(restoreButton, "RESTORE");
    restoreButton.setColour(juce::DrawableButton::backgroundColourId, juce::Colour(restoreBackground));
    styleButton(deleteButton, "DELETE");
    restoreButton.onClick = [this]
    {
        confirmRestore();
    };
    deleteButton.onClick = [this]
    {
        confirmDelete();
    };

    content.background.set(juce::Colour(pageBackground));
    content.border.set(juce::BorderSize<int>(0, 168, 0, 168));
    content.borderColour.set(juce::Colour(pageBackground));
    contentColumn.direction.set(juce::FlexBox::Direction::column);
    // This stretch and the one after the created line share the spare height, which centres the
    // picture and its text above the buttons. The buttons stay at a fixed distance from the
    // bottom.
    contentColumn.addSpace(LinearLayout::stretch);
    contentColumn.add(picture, 240);
    contentColumn.addSpace(35);
    contentColumn.add(productLabel, 22);
    contentColumn.addSpace(22);
    contentColumn.add(createdLabel, 22);
    contentColumn.addSpace(LinearLayout::stretch);
    contentColumn.add(restoreButton, 44);
    contentColumn.addSpace(12);
    contentColumn.add(deleteButton, 44);
    contentColumn.addSpace(76);
    content.setContent(&contentColumn);

    page.direction.set(juce::FlexBox::Direction::column);
    page.add(header, 65);
    page.add(content, LinearLayout::stretch);
    setContent(&page);
}

// Must run before the page is shown, as the constructor leaves title and lines empty. The page is
// reused for different backups, so each call replaces every part, including those the new item has
// no value for.
void RestoreDetail::setBackup(const Item& item)
{
    backup = item;
    header.setTitle(item.title);
    // A family other than these two keeps the null name and the empty product text, which gives a
    // page without picture or product line.
    const char* imageName = nullptr;
    std::string product;
    const auto family = interface::conversions::string_to_family(item.productFamily);
    if (family == interface::KestrinQZ)
    {
        imageName = "backup_kestrin_qz";
        product = "Product: Kestrin QZ";
    }
    else if (family == interface::DovraQZ)
    {
        imageName = "backup_dovra_qz";
        product = "Product: Dovra QZ";
    }
    juce::Image image;
    // Assigning an empty image removes the picture of the backup shown before.
    if (imageName == nullptr || !assets->image(imageName, image))
        image = {};
    picture.setImage(image, juce::RectanglePlacement::centred);
    productLabel.setText(juce::String::fromUTF8(product.c_str()), juce::dontSendNotification);
    createdLabel.setText(juce::String::fromUTF8(createdLine(item.timestamp).c_str()),
                         juce::dontSendNotification);
}

std::string RestoreDetail::createdLine(std::uint64_t timestamp)
{
    std::string local;
    // A value above the signed 64-bit maximum would turn negative in the cast, so it skips the
    // formatting. It then takes the same path as a time that formats to an empty string:
    // 9223372036854775808 is printed as those digits.
    if (timestamp <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        local = formatTimestamp(static_cast<std::int64_t>(timestamp));
    return "Created: " + (local.empty() ? std::to_string(timestamp) : local);
}

// Splits at the first and the last line break only, so a title that itself contains breaks still
// lies wholly in the bold part.
juce::AttributedString RestoreDetail::promptText(const std::string& message)
{
    const auto text = juce::String::fromUTF8(message.c_str());
    const int first = text.indexOfChar('\n');
    const int last = text.lastIndexOfChar('\n');
    juce::AttributedString result;
    result.setJustification(juce::Justification::centredTop);
    result.setWordWrap(juce::AttributedString::byWord);
    result.setLineSpacing(3.0f);
    const juce::Colour plain(messageColour);
    // With no break both positions are -1, and with a single one they are equal. Either way there
    // is no middle part, and the whole text is returned in the plain style.
    if (first < 0 || first == last)
    {
        result.append(text, bodyFont16(), plain);
        return result;
    }
    // Each line break leads the part after it: one that ends a part would add an empty line.
    result.append(text.substring(0, first), bodyFont16(), plain);
    // For "A\nB\nC" the breaks are at 1 and 3, so the parts are "A", "\nB" and "\nC".
    result.append(text.substring(first, last), bodyBoldFont16(), juce::Colours::white);
    result.append(text.substring(last), bodyFont16(), plain);
    return result;
}

void RestoreDetail::confirmRestore()
{
    // The breaks on both sides of the title are what promptText splits at; moving them changes
    // which words appear in bold.
    const Settings::Prompt request{"Are you sure you\nwant to restore?",
                                   "All presets currently on your amp will be overwritten by\n" +
                                       backup.title + "\nThis action cannot be undone.",
                                   "Restore"};
    // The answer may come after this page is gone; the safe pointer then reads null and the
    // callback does nothing.
    juce::Component::SafePointer<RestoreDetail> self(this);
    // Copied now, so that the answer applies to the backup named in the message even if setBackup
    // has since put another one on the page.
    const auto timestamp = backup.timestamp;
    settings->prompt.emit(request,
                          [self, timestamp]
                          {
                              if (self != nullptr)
                                  self->controller->restoreBackup(timestamp);
                          });
}

void RestoreDetail::confirmDelete()
{
    const Settings::Prompt request{
        "Are you sure you\nwant to delete?",
        "This action cannot be undone.\n" + backup.title + "\nwill be permanently erased.", "Delete"};
    juce::Component::SafePointer<RestoreDetail> self(this);
    // As for a restore, the timestamp is fixed when the question is asked, so a later setBackup
    // cannot redirect the deletion.
    const auto timestamp = backup.timestamp;
    settings->prompt.emit(request,
                          [self, timestamp]
                          {
                              if (self != nullptr)
                                  self->controller->deleteBackup(timestamp);
                          });
}

} // namespace kvex::sevo::ui
