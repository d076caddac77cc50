/*
 * A list box that shares its selection with its model, lays its own scroll bar over the rows and
 * handles keys itself. setModel connects the signals. A change made in the list goes to the model
 * through onListSelectionChanged; a change in the model comes back through applyModelSelection,
 * which does not notify, so the two do not chase each other. The refreshing flag blocks the first
 * direction while rows are recounted. ClickGuard and ScrollSync hold a reference to the list and
 * work on its viewport and rows.
 */
#include "application/ui/toolkit/ListView.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/IModelChanged.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SelectionViewModel.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include <algorithm>

namespace kvex::sevo::ui
{
namespace
{
constexpr int defaultRowHeight = 62;
constexpr int snapshotMargin = 5;
constexpr float rowImageOpacity = 0.75f;
constexpr float badgeOpacity = 0.85f;
constexpr float badgeDiameter = 20.0f;

// Scale of the display that holds the component, used to render drag images at full resolution; 1
// when no display is found.
float displayScaleFor(const juce::Component& component)
{
    if (const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(component.getScreenBounds()))
        return static_cast<float>(display->scale);
    return 1.0f;
}
} // namespace

// Lies over the rows and takes a click only where the model refuses the row, so such a click never
// reaches the list box (JUCE's list box has no hook that could refuse it). Everywhere else the
// pointer passes through to the rows, and so it does over a refused row's own controls (a toggle
// in the row acts on its own, not on the row's selection).
class ListView::ClickGuard : public juce::Component
{
public:
    explicit ClickGuard(ListView& owner)
        : list(owner)
    {
        setWantsKeyboardFocus(false);
        setMouseClickGrabsKeyboardFocus(false);
    }

    bool hitTest(int x, int y) override
    {
        const auto* model = list.selectionModel;
        // Without a filter no row is refused, so the guard lets the pointer through everywhere.
        if (model == nullptr || !model->rowFilter)
            return false;
        const auto& bar = list.getOverlayScrollBar();
        // The bar covers the right edge of the rows and must stay usable even beside a refused
        // row.
        if (bar.isVisible() && bar.getBounds().contains(x, y))
            return false;
        const int row = list.getRowContainingPosition(x, y);
        return row >= 0 && !model->rowFilterAccepts(row) && !overRowControl(row, {x, y});
    }

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (auto* model = list.selectionModel)
        {
            const int row = list.getRowContainingPosition(event.x, event.y);
            // The answer is not used: the query lets the model know that a refused row was
            // pressed.
            if (row >= 0)
                model->isRowSelectable(row);
        }
    }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
    {
        // The guard lies outside the viewport, so wheel turns over a refused row are handed on,
        // with the position converted to the viewport's coordinates.
        if (auto* viewport = list.getViewport())
            viewport->mouseWheelMove(event.getEventRelativeTo(viewport), wheel);
    }

private:
    // A child of the row's component that would take the click itself.
    bool overRowControl(int row, juce::Point<int> point) const
    {
        auto* rowComponent = list.getComponentForRowNumber(row);
        if (rowComponent == nullptr)
            return false;
        // getComponentAt can return the row itself, which does not count as a control; a child of
        // it does.
        const auto* hit = rowComponent->getComponentAt(rowComponent->getLocalPoint(&list, point));
        return hit != nullptr && hit != rowComponent;
    }

    ListView& list;
};

// Keeps the overlay scroll bar in step with the viewport, and the viewport with the bar.
class ListView::ScrollSync : private juce::ScrollBar::Listener, private juce::ComponentListener
{
public:
    explicit ScrollSync(ListView& owner)
        : list(owner)
    {
        // update() decides when the bar shows, so the bar's own hiding is switched off.
        bar.setAutoHide(false);
        bar.addListener(this);
        // The content moves when the list scrolls and changes height with the number of rows, so
        // listening to it covers both.
        if (auto* content = list.getViewport()->getViewedComponent())
            content->addComponentListener(this);
    }

    ~ScrollSync() override
    {
        if (auto* content = list.getViewport()->getViewedComponent())
            content->removeComponentListener(this);
        bar.removeListener(this);
    }

    juce::ScrollBar bar{true};

    void update()
    {
        auto* viewport = list.getViewport();
        const auto* content = viewport->getViewedComponent();
        const int total = content != nullptr ? content->getHeight() : 0;
        const int visible = viewport->getHeight();
        const int thickness = viewport->getScrollBarThickness();
        bar.setBounds(viewport->getRight() - thickness, viewport->getY(), thickness, viewport->getHeight());
        // The upper limit is at least 1, so an empty list still gives the bar a range that is not
        // empty.
        bar.setRangeLimits(0.0, static_cast<double>(std::max(total, 1)), juce::dontSendNotification);
        // From the content itself: this may run before the viewport has heard of the move.
        const int position = content != nullptr ? -content->getY() : 0;
        // Content at y = -124 gives position 124, two rows of the default height. Not notifying
        // keeps this from moving the viewport in return.
        bar.setCurrentRange(position, visible, juce::dontSendNotification);
        bar.setVisible(total > visible);
        bar.toFront(false);
    }

private:
    void scrollBarMoved(juce::ScrollBar*, double newRangeStart) override
    {
        auto* viewport = list.getViewport();
        // Moving the viewport moves the content, which calls update(); that sets the bar silently,
        // and the round ends there.
        viewport->setViewPosition(viewport->getViewPositionX(), juce::roundToInt(newRangeStart));
    }

    void componentMovedOrResized(juce::Component&, bool, bool) override { update(); }

    ListView& list;
};

ListView::ListView()
    : juce::ListBox({}, nullptr)
{
    setRowHeight(defaultRowHeight);
    // Rows take the full width; the wheel and drags still scroll.
    getViewport()->setScrollBarsShown(false, false, true, false);
    clickGuard = std::make_unique<ClickGuard>(*this);
    addAndMakeVisible(*clickGuard);
    // Created after the guard, so that the bar is added later and lies above it.
    scrollSync = std::make_unique<ScrollSync>(*this);
    addChildComponent(scrollSync->bar);
    scrollSync->update();
}

ListView::~ListView()
{
    // Disconnected first, so that nothing signalled during the teardown reaches this object.
    listSelectionConnection.disconnect();
    selectionConnection.disconnect();
    modelConnection.disconnect();
    // Stops listening to the content before the model is removed, as that can resize the content
    // and would call update().
    scrollSync.reset();
    juce::ListBox::setModel(nullptr);
}

void ListView::setModel(juce::ListBoxModel* newModel)
{
    if (newModel == getModel())
        return;
    // The old model is cut off before the swap: a selection change caused by the swap must not be
    // written into it.
    listSelectionConnection.disconnect();
    selectionConnection.disconnect();
    modelConnection.disconnect();
    selectionModel = nullptr;

    refreshing = true;
    juce::ListBox::setModel(newModel);
    refreshing = false;

    // Both interfaces are optional. A model with neither still shows its rows, but gets no
    // automatic refresh or shared selection from here.
    if (auto* changing = dynamic_cast<IModelChanged*>(newModel))
        modelConnection = changing->modelChanged.connect([this] { refreshContent(); });
    if (auto* selecting = dynamic_cast<SelectionViewModel*>(newModel))
    {
        selectionModel = selecting;
        listSelectionConnection =
            selecting->listSelectionChanged.connect([this] { onListSelectionChanged(); });
        selectionConnection = selecting->selectionChanged.connect(
            [this](const juce::SparseSet<int>&, bool, bool) { applyModelSelection(); });
        // The model may already hold a selection; it replaces what the list had selected under the
        // previous model.
        applyModelSelection();
    }
    scrollSync->update();
}

juce::ScrollBar& ListView::getOverlayScrollBar()
{
    return scrollSync->bar;
}

void ListView::resized()
{
    // The base class has to place the viewport first, because update() reads its bounds.
    juce::ListBox::resized();
    clickGuard->setBounds(getLocalBounds());
    scrollSync->update();
}

void ListView::paintOverChildren(juce::Graphics& g)
{
    juce::ListBox::paintOverChildren(g);
    if (SevoLookAndFeel::showsFocusIndicator(*this))
        SevoLookAndFeel::drawFocusIndicator(g, getLocalBounds().toFloat(), 0.0f);
}

// The focus indicator is painted in paintOverChildren, so gaining or losing focus needs a repaint.
void ListView::focusGained(FocusChangeType)
{
    repaint();
}

void ListView::focusLost(FocusChangeType)
{
    repaint();
}

bool ListView::keyPressed(const juce::KeyPress& key)
{
    // The owner's handler comes first and can consume any key, including the arrows and Return.
    if (keyHandler && keyHandler(key))
        return true;

    const int rows = getModel() != nullptr ? getModel()->getNumRows() : 0;
    const int last = getLastRowSelected();
    if (wrapAround && key.isKeyCode(juce::KeyPress::upKey))
    {
        // Row 0 leads to the last row, and so does an empty selection, where last is -1.
        selectFromKeyboard(last >= 1 ? last - 1 : rows - 1);
        // Reported as unhandled although the selection moved, so the key also travels on to the
        // parents.
        return false;
    }
    if (wrapAround && key.isKeyCode(juce::KeyPress::downKey))
    {
        // Leaves before the remainder below, which is undefined for zero rows.
        if (rows == 0)
            return false;
        // With 5 rows, row 4 leads to (4 + 1) % 5 = 0, and no selection (-1) also leads to row 0.
        selectFromKeyboard((last + 1) % rows);
        return false;
    }
    // Return reaches the model's returnKeyPressed through the list box's own handling; every other
    // key travels on to the parents.
    if (key.isKeyCode(juce::KeyPress::returnKey) && getModel() != nullptr)
        return juce::ListBox::keyPressed(key);
    return false;
}

void ListView::selectFromKeyboard(int row)
{
    if (getModel() == nullptr)
        return;
    // The flag is raised around selectRow, so that a selection change signalled during the call
    // counts as coming from the keyboard.
    if (selectionModel != nullptr)
        selectionModel->setKeyboardChange(true);
    // Scrolls the row into view and drops the rest of the selection.
    selectRow(row, false, true);
    if (selectionModel != nullptr)
        selectionModel->setKeyboardChange(false);
}

void ListView::onListSelectionChanged()
{
    // The list box trims its selection to the new row count while the content refreshes; the
    // model's own selection is the one that counts then.
    if (refreshing || selectionModel == nullptr)
        return;
    selectionModel->setSelection(getSelectedRows());
}

void ListView::applyModelSelection()
{
    if (selectionModel == nullptr)
        return;
    const auto& selection = selectionModel->getSelection();
    setSelectedRows(selection, juce::dontSendNotification);
    // Scrolls for a single row; a selection of several rows leaves the view where it is.
    if (selection.size() == 1 && selection[0] >= 0)
        scrollToEnsureRowIsOnscreen(selection[0]);
}

void ListView::refreshContent()
{
    refreshing = true;
    updateContent();
    refreshing = false;
    // Puts the model's selection back if the list trimmed its own. When both agree nothing is
    // applied, so a refresh does not scroll back to the selected row.
    if (selectionModel != nullptr && !(getSelectedRows() == selectionModel->getSelection()))
        applyModelSelection();
    scrollSync->update();
}

juce::ScaledImage ListView::createSnapshotOfRows(const juce::SparseSet<int>& rows, int& imageX, int& imageY)
{
    // The pointer is passed in, so the rest of the work does not depend on the real mouse
    // position.
    return snapshotOfRowsAt(rows, getMouseXYRelative(), imageX, imageY);
}

juce::ScaledImage ListView::snapshotOfRowsAt(const juce::SparseSet<int>& rows, juce::Point<int> pointer,
                                             int& imageX, int& imageY)
{
    // A position without a row gives -1, for example in an empty list, hence the lower bound of 0.
    const int first = std::max(0, getRowContainingPosition(0, getViewport()->getY()));
    const int under = getRowContainingPosition(pointer.x, pointer.y);
    // The loops include last, which allows for partly visible rows: with first 3 and 5 rows on
    // screen they run from 3 to 9.
    const int last = first + getNumRowsOnScreen() + 1;
    const int rowH = getRowHeight();

    int count = 0;
    int above = 0;
    for (int row = first; row <= last; ++row)
    {
        if (!rows.contains(row))
            continue;
        ++count;
        // Counts the selected rows that will be stacked above the one under the pointer; the image
        // is raised by that many rows.
        if (row < under && getComponentForRowNumber(row) != nullptr)
            ++above;
    }

    // Limits the image to about the list's height: at height 310 and row height 62, at most 310 /
    // 62 + 1 = 6 rows.
    const int stacked = std::min(getHeight() / rowH + 1, count);
    const int margin = stacked >= 2 ? snapshotMargin : 0;
    const auto* firstComponent = getComponentForRowNumber(first);
    const int width = firstComponent != nullptr ? firstComponent->getWidth() : 0;

    imageX = 0;
    imageY = 0;
    if (firstComponent != nullptr)
    {
        const auto* anchor = getComponentForRowNumber(under);
        const auto origin = getLocalPoint(anchor != nullptr ? anchor : firstComponent, juce::Point<int>());
        imageX = origin.x - margin;
        // Keeps the row under the pointer where it was: at y = 186 with two selected rows of 62
        // above it and a margin of 5, the image starts at 186 - 124 - 5 = 57.
        imageY = origin.y - above * firstComponent->getHeight() - margin;
    }

    const float scale = displayScaleFor(*this);
    const int imageWidth = width + (stacked >= 2 ? snapshotMargin : 0);
    const int imageHeight = stacked * rowH + margin;
    // Sized in physical pixels, and at least 1 by 1 so that the image is valid even when no row is
    // drawn.
    juce::Image image(juce::Image::ARGB,
                      std::max(1, juce::roundToInt(static_cast<float>(imageWidth) * scale)),
                      std::max(1, juce::roundToInt(static_cast<float>(imageHeight) * scale)), true);

    {
        juce::Graphics g(image);
        int drawn = 0;
        for (int row = first; row <= last; ++row)
        {
            auto* component = rows.contains(row) ? getComponentForRowNumber(row) : nullptr;
            if (component == nullptr)
                continue;
            juce::Graphics::ScopedSaveState state(g);
            g.addTransform(juce::AffineTransform::scale(scale));
            // Set after the scale, so the offsets are in layout units. Rows are packed without
            // gaps: selected rows 3 and 7 go to places 0 and 1.
            g.setOrigin(margin, drawn * rowH + margin);
            // paintEntireComponent fills what the clip allows: keep it to the row.
            g.reduceClipRegion(component->getLocalBounds());
            // The layer fades background and content as one picture instead of blending them with
            // each other.
            g.beginTransparencyLayer(rowImageOpacity);
            g.setColour(Palette::selectionBackground);
            g.fillRect(component->getLocalBounds());
            component->paintEntireComponent(g, false);
            g.endTransparencyLayer();
            ++drawn;
        }

        // The badge counts the whole selection, including rows scrolled out of view, so it can
        // show 40 over a stack of 6.
        if (rows.size() > 1)
        {
            juce::Graphics::ScopedSaveState state(g);
            g.addTransform(juce::AffineTransform::scale(scale));
            g.beginTransparencyLayer(badgeOpacity);
            const juce::Rectangle<float> badge(0.0f, 0.0f, badgeDiameter, badgeDiameter);
            g.setColour(Palette::listHighlight);
            g.fillEllipse(badge);
            g.setColour(Palette::rowSelectedText);
            g.setFont(stacked < 10 ? bodyFont(16.0f) : bodyFont(14.0f));
            g.drawText(juce::String(rows.size()), badge, juce::Justification::centred, true);
            g.endTransparencyLayer();
        }
    }
    // The scale travels with the image so that it can be shown at layout size: 400 by 124 pixels
    // at scale 2 cover 200 by 62.
    return juce::ScaledImage(image, scale);
}

} // namespace kvex::sevo::ui
