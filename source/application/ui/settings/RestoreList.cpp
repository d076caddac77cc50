/*
 * Loads backups page by page into a list. reload starts over with a single placeholder row, which
 * is drawn as a spinner, and fetchPage asks the controller for a page whose answer arrives in
 * appendList. While more pages remain, a placeholder stays at the end and nextPage holds the
 * cursor; once that last row comes into view, fetchMoreIfNeeded spends the cursor on the next
 * request. A generation number ties each answer to the load that asked for it. Choosing a row
 * emits its backup and clears the selection.
 */
#include "application/ui/settings/RestoreList.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/RestoreController.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/util/Logging.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace kvex::sevo::ui
{
namespace
{
constexpr juce::uint32 listBackground = 0xff2b2f30;
constexpr juce::uint32 rowSeparator = 0x19ffffff;
constexpr int iconSize = 24;
constexpr int titleBaseline = 26;
constexpr int titleLeft = 16;

// The message can be read only by throwing the exception again. The pointer must not be null,
// which the caller checks first.
std::string describe(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown error";
    }
}
} // namespace

RestoreList::BackupItemRow::BackupItemRow()
    : ListItem(juce::Colours::white, juce::Colour(0xffaaaaaa))
{
    border.set(juce::BorderSize<int>(0, 0, 1, 0));
    borderColour.set(juce::Colour(rowSeparator));
    title.setFont(bodyFont14());
    title.setJustificationType(juce::Justification::centredLeft);
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setBorderSize({});
    title.setInterceptsMouseClicks(false, false);
    arrow.setInterceptsMouseClicks(false, false);
    spinner.setInterceptsMouseClicks(false, false);
    addChildComponent(title);
    addChildComponent(arrow);
    addChildComponent(spinner);
    connections += rowModel.connect([this](const std::shared_ptr<RowViewModel>& row) { show(row); });
    // The connection reports later changes only, so the initial value is shown by hand; a null row
    // gives the spinner.
    show(rowModel.value);
}

RestoreList::BackupItemRow::~BackupItemRow() = default;

void RestoreList::BackupItemRow::setArrowIcon(std::shared_ptr<juce::Drawable> icon)
{
    // Rows are refilled often with the same shared icon, so setting it again is skipped.
    if (arrow.getDrawable() != icon)
        arrow.setDrawable(std::move(icon));
}

void RestoreList::BackupItemRow::show(const std::shared_ptr<RowViewModel>& row)
{
    const bool withItem = row != nullptr && row->hasItem;
    title.setText(withItem ? juce::String::fromUTF8(row->item.title.c_str()) : juce::String(),
                  juce::dontSendNotification);
    title.setVisible(withItem);
    arrow.setVisible(withItem);
    spinner.setVisible(!withItem);
}

void RestoreList::BackupItemRow::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(title, titleBaseline, titleLeft, getWidth() - 62);
    // In a row 400 wide and 50 high the arrow sits at x = 354, y = 13.
    arrow.setBounds(getWidth() - 46, getHeight() / 2 - iconSize / 2, iconSize, iconSize);
    spinner.setBounds(getLocalBounds().withSizeKeepingCentre(iconSize, iconSize));
}

RestoreList::BackupItemListViewModel::BackupItemListViewModel(const AssetCatalog& assets)
    : arrowIcon(assets.drawable("iconarrowright"))
{
}

std::unique_ptr<RestoreList::BackupItemRow> RestoreList::BackupItemListViewModel::createItem()
{
    auto row = std::make_unique<BackupItemRow>();
    row->attachToModel(rowsPassClicks, rowChildrenTakeClicks());
    return row;
}

// The list reuses row components for different entries, so everything that depends on the entry is
// set on each call.
void RestoreList::BackupItemListViewModel::fillRow(int row, bool selected, BackupItemRow& item,
                                                   std::shared_ptr<RowViewModel> object, bool)
{
    item.setArrowIcon(arrowIcon);
    item.rowIndex.set(row);
    item.selected.set(selected);
    item.rowModel.set(object);
}

void RestoreList::BackupItemListViewModel::listWasScrolled()
{
    scrolled.emit();
}

RestoreList::RestoreList(const AssetCatalog& assets, RestoreController& restoreController)
    : controller(&restoreController)
    , model(assets)
{
    background.set(juce::Colour(listBackground));
    view.setRowHeight(rowHeight);
    view.setColour(juce::ListBox::backgroundColourId, juce::Colour(listBackground));
    view.setModel(&model);
    setContent(&view);
    connections += model.scrolled.connect([this] { fetchMoreIfNeeded(); });
    connections += model.selectedRowChanged.connect([this](int row, bool, bool) { onRowSelected(row); });
}

RestoreList::~RestoreList()
{
    // Connections go first so that no signal reaches a half-destroyed list. The view holds a plain
    // pointer to the model and must let go of it before the members are destroyed.
    connections.clear();
    view.setModel(nullptr);
}

void RestoreList::reload()
{
    // Makes answers still under way for the previous load stale, so appendList drops them.
    ++generation;
    hasRows.set(false);
    // Without this, a scroll could request a page with the cursor of the previous load.
    nextPage.reset();
    model.items = {std::make_shared<RowViewModel>()};
    model.selection.clear();
    model.modelChanged.emit();
    fetchPage(0);
}

void RestoreList::fetchPage(std::uint64_t pageCursor)
{
    loading.set(true);
    // The generation is captured at the time of the request; comparing it on arrival shows whether
    // a reload came in between.
    const auto forGeneration = generation;
    juce::Component::SafePointer<RestoreList> self(this);
    controller->listBackups(
        pageCursor,
        [self, forGeneration](std::exception_ptr error, std::vector<Item> items, std::uint64_t next)
        {
            if (self != nullptr)
                self->appendList(forGeneration, error, std::move(items), next);
        });
}

void RestoreList::appendList(std::uint64_t forGeneration, std::exception_ptr error, std::vector<Item> items,
                             std::uint64_t next)
{
    // A reload came after this page was asked for: its rows are gone already.
    if (forGeneration != generation)
    {
        SEVO_LOG(spdlog::level::debug, "kvex::sevo::ui::RestoreList::appendList",
                 "Restore List page of an earlier load ignored");
        return;
    }

    // Works on a copy whose last row is the placeholder left by reload or by the previous page. It
    // is removed before the error check, so the spinner goes away after a failure too. nextPage
    // was already empty when the request went out, so after a failure paging stops until the next
    // reload.
    auto rows = model.items;
    if (!rows.empty())
        rows.pop_back();

    if (error)
    {
        analytics::client().track("Error - Restore Fetch", {});
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::RestoreList::appendList",
                 "Restore List Fetch Failed: {}", describe(error));
    }
    else
    {
        SEVO_LOG(spdlog::level::info, "kvex::sevo::ui::RestoreList::appendList",
                 "Restore List succeeded: {} items. Next timestamp: {}", items.size(), next);
        for (auto& item : items)
        {
            auto row = std::make_shared<RowViewModel>();
            row->hasItem = true;
            row->item = std::move(item);
            rows.push_back(std::move(row));
        }
        // A cursor of 0 marks the last page. Otherwise a new placeholder is added, which both
        // shows the spinner and serves as the row whose appearance triggers the next fetch.
        if (next != 0)
        {
            rows.push_back(std::make_shared<RowViewModel>());
            nextPage = next;
        }
        else
        {
            nextPage.reset();
        }
        hasRows.set(!rows.empty());
    }
    // hasRows is settled before loading drops, so a listener on loading can already tell an empty
    // result from a filled one.
    loading.set(false);

    model.items = std::move(rows);
    model.modelChanged.emit();

    if (nextPage)
    {
        juce::Component::SafePointer<RestoreList> self(this);
        // A short page may leave the placeholder in view with no scroll to report it, so the check
        // is also made here. It is posted to the message queue to run after the current update has
        // finished.
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->fetchMoreIfNeeded();
            });
    }
}

void RestoreList::fetchMoreIfNeeded()
{
    if (!nextPage || !lastRowVisible())
        return;
    const auto pageCursor = *nextPage;
    // Taking the cursor out before the request keeps further scroll events from fetching the same
    // page twice. Clearing it afterwards could wipe a cursor set by an answer that came at once.
    nextPage.reset();
    fetchPage(pageCursor);
}

bool RestoreList::lastRowVisible()
{
    const int rows = model.getNumRows();
    if (rows == 0)
        return false;
    // The position is relative to the view's top, and only the row's top edge counts. In a view
    // 300 high, a last row at y = 290 is visible although it is cut off, while one at 310 is not.
    const auto position = view.getRowPosition(rows - 1, true);
    return position.getY() >= 0 && position.getY() <= view.getHeight();
}

void RestoreList::onRowSelected(int row)
{
    // A negative row means that nothing is selected, as can be reported when the selection is
    // cleared below.
    if (row < 0)
        return;
    if (row < model.getNumRows())
    {
        // The row pointer and the item are copied because a handler of backupSelected may reload
        // the list and replace model.items. A placeholder row has no item, so choosing it emits
        // nothing.
        const auto object = model.items[static_cast<std::size_t>(row)];
        if (object && object->hasItem)
        {
            const Item copy = object->item;
            backupSelected.emit(copy);
        }
    }
    // An empty selection, not select(-1): that would keep a range holding -1.
    model.setSelection({});
}

} // namespace kvex::sevo::ui
