#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/ListItem.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/ListViewModel.h"
#include "application/ui/toolkit/Spinner.h"

#include "connect-client/connect/SevoBackup.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;
class RestoreController;

// The signed-in user's cloud backups of the connected amplifier's family, one row per backup,
// loaded page by page as the end of the list comes into view. A spinner row stands at the end
// while a further page exists or the first one loads. Message thread only.
class RestoreList : public CorvaneComponent
{
public:
    using Item = connect::sevo::SevoBackup::Item;

    static constexpr int rowHeight = 44;

    // One row: a backup, or (without one) the placeholder of the page still to come.
    struct RowViewModel
    {
        bool hasItem = false;
        Item item;
    };

    class BackupItemRow : public ListItem
    {
    public:
        BackupItemRow();
        ~BackupItemRow() override;

        ObservableProperty<std::shared_ptr<RowViewModel>> rowModel;

        void setArrowIcon(std::shared_ptr<juce::Drawable> icon);
        void resized() override;

        juce::Label& titleLabel() { return title; }
        Spinner& spinnerComponent() { return spinner; }
        DrawableComponent& arrowComponent() { return arrow; }

    private:
        void show(const std::shared_ptr<RowViewModel>& row);

        juce::Label title;
        Spinner spinner;
        DrawableComponent arrow;
        ScopedConnectionList connections;
    };

    class BackupItemListViewModel : public ListViewModel<RowViewModel, BackupItemRow>
    {
    public:
        explicit BackupItemListViewModel(const AssetCatalog& assets);

        Signal<> scrolled;
        std::shared_ptr<juce::Drawable> arrowIcon;

        std::unique_ptr<BackupItemRow> createItem() override;
        void fillRow(int row, bool selected, BackupItemRow& item, std::shared_ptr<RowViewModel> object,
                     bool editable) override;
        void listWasScrolled() override;
    };

    RestoreList(const AssetCatalog& assets, RestoreController& controller);
    ~RestoreList() override;

    RestoreList(const RestoreList&) = delete;
    RestoreList& operator=(const RestoreList&) = delete;

    Signal<const Item&> backupSelected;
    ObservableProperty<bool> loading{false};
    ObservableProperty<bool> hasRows{false};

    // Restarts the list from the first page; the answer of any earlier page still outstanding is
    // ignored when it comes.
    void reload();

    ListView& listView() { return view; }
    BackupItemListViewModel& listModel() { return model; }
    // The cursor of the page still to be asked for, if any.
    std::optional<std::uint64_t> pendingPage() const { return nextPage; }
    // Asks for the next page when there is one and its placeholder row is in view.
    void fetchMoreIfNeeded();
    bool lastRowVisible();

private:
    void fetchPage(std::uint64_t pageCursor);
    void appendList(std::uint64_t forGeneration, std::exception_ptr error, std::vector<Item> items,
                    std::uint64_t next);
    void onRowSelected(int row);

    RestoreController* controller;
    // Before the view: the list box must not outlive its model.
    BackupItemListViewModel model;
    ListView view;
    std::optional<std::uint64_t> nextPage;
    // Counts the reloads; a page's answer counts only for the generation that asked for it.
    std::uint64_t generation = 0;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
