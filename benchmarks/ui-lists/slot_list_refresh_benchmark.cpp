// Refreshing a 60-row slot list after a `modelChanged` that changes nothing: the list box asks for
// the rows again and every visible row is filled with the object, selection and index it already
// shows. The dialogs refresh this way whenever the amplifier's preset list is published again.
#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/SlotListViewModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using namespace kvex::sevo::ui;

constexpr int slotCount = 60;

// Counts the rows filled, to show that each refresh fills every visible row.
class CountingSlotList : public SlotListViewModel
{
public:
    using SlotListViewModel::SlotListViewModel;

    void fillRow(int row, bool selected, SlotListItem& item, std::shared_ptr<PresetListItemObject> object,
                 bool editable) override
    {
        ++fills;
        SlotListViewModel::fillRow(row, selected, item, std::move(object), editable);
    }

    std::int64_t fills = 0;
};

void BM_SlotListUnchangedRefresh(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    AssetCatalog assets;
    CountingSlotList model(assets);
    for (int i = 0; i < slotCount; ++i)
        model.items.push_back(
            std::make_shared<PresetListItemObject>("Preset " + std::to_string(i + 1), false, assets));
    ListView list;
    // The save-as dialog's list: about seven rows on screen.
    list.setSize(360, 7 * 62);
    list.setVisible(true);
    list.setModel(&model);
    model.select(12, false);

    model.fills = 0;
    for (auto _ : state)
        model.modelChanged.emit();
    state.counters["rowsFilledPerRefresh"] =
        static_cast<double>(model.fills) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel("60 rows, 7 on screen");
}
BENCHMARK(BM_SlotListUnchangedRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
