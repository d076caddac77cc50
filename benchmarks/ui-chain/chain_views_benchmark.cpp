// What the chain views cost on the message thread: one store of the shown record for a six-node
// chain with the overview, the side panel and the detail view listening (every slot rebuilt, laid
// out and each panel painted once), with the picture cache warm and cold; and a knob move of the
// detail view up to the return of the device's set-parameter call, against a simulated amplifier.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/model/NodeTree.h"
#include "application/model/SignalChain.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "application/ui/chain/SignalChainOverview.h"
#include "application/ui/chain/SignalChainSidebar.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using kvex::sevo::model::MutableSignalChainModel;
using kvex::sevo::model::NodeModel;

constexpr int guitar = 2;

NodeModel unit(const char* unitId, const char* nodeId)
{
    return kvex::sevo::model::NodeModelFactory::instance().createNodeModel(unitId, guitar, nodeId);
}

MutableSignalChainModel chainOf(const std::vector<NodeModel>& nodes)
{
    MutableSignalChainModel chain;
    for (const auto& node : nodes)
    {
        chain.nodeModelChainer().pushBack(node);
    }
    return chain;
}

// Two six-node chains that differ in every effect, so each store shows new pictures.
std::vector<MutableSignalChainModel> sixNodeChains()
{
    return {chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp"),
                     unit("DIRI_ClassicChorus", "mod"), unit("DIRI_AnalogDelay", "delay"),
                     unit("DIRI_PlateReverb", "reverb"), unit("DIRI_Passthru", "eq")}),
            chainOf({unit("DIRI_BritishCrunch", "amp"), unit("DIRI_MildOverdrive", "stomp"),
                     unit("DIRI_JetFlanger", "mod"), unit("DIRI_DigitalDelay", "delay"),
                     unit("DIRI_SpringTank", "reverb"), unit("DIRI_Passthru", "eq")})};
}

void store(SignalChain& chain, const MutableSignalChainModel& model)
{
    chain.active.value = SignalChain::Active{model, NodeTree::fromSignalChain(model), "delay"};
    chain.active.changed.emit(chain.active.value);
}

struct Views
{
    Views(SignalChain& chain, const DIRIExtensionManager& looks, const AssetCatalog& assets)
        : overview(chain, looks, assets)
        , sidebar(chain, looks, assets)
        , detail(chain, looks, assets)
    {
        overview.setSize(1024, 768);
        sidebar.setSize(336, 800);
        detail.setSize(1200, 900);
    }

    void paintAll()
    {
        for (juce::Component* view :
             {static_cast<juce::Component*>(&overview), static_cast<juce::Component*>(&sidebar),
              static_cast<juce::Component*>(&detail)})
        {
            benchmark::DoNotOptimize(view->createComponentSnapshot(view->getLocalBounds()));
        }
    }

    SignalChainOverview overview;
    SignalChainSidebar sidebar;
    EffectDetailContainer detail;
};

void chainStoreWarm(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    ObservableProperty<bool> connected{false};
    SignalChain chain(manager, SignalChain::ConnectionFacts{connected, []
                                                            {
                                                                return guitar;
                                                            }});
    {
        AssetCatalog assets;
        DIRIExtensionManager looks(assets, [] { return guitar; });
        Views views(chain, looks, assets);
        const auto chains = sixNodeChains();
        // Warm: both chains' pictures decoded once before timing.
        for (const auto& model : chains)
        {
            store(chain, model);
            views.paintAll();
        }
        std::size_t next = 0;
        for (auto _ : state)
        {
            store(chain, chains[next]);
            views.paintAll();
            next = 1 - next;
        }
    }
}
BENCHMARK(chainStoreWarm)->Unit(benchmark::kMillisecond);

void chainStoreCold(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    ObservableProperty<bool> connected{false};
    SignalChain chain(manager, SignalChain::ConnectionFacts{connected, []
                                                            {
                                                                return guitar;
                                                            }});
    const auto chains = sixNodeChains();
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            // Cold: a new image catalog, nothing decoded yet.
            auto assets = std::make_unique<AssetCatalog>();
            auto looks = std::make_unique<DIRIExtensionManager>(*assets, [] { return guitar; });
            auto views = std::make_unique<Views>(chain, *looks, *assets);
            state.ResumeTiming();
            store(chain, chains[0]);
            views->paintAll();
            state.PauseTiming();
            views.reset();
            looks.reset();
            assets.reset();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(chainStoreCold)->Unit(benchmark::kMillisecond)->Iterations(20);

// A detail knob turned by one step: its value written into the node tree, the view's handler,
// the chain's edit guard, the device object's conversion and post, up to the return.
void knobMoveToSetParameter(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>(0x37));
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    manager.connect(kvex::sevo::interface::DeviceInfo{7, "Kestrin QZ Compact", 0x37});
    if (!manager.isConnected())
    {
        state.SkipWithError("the simulated amplifier did not connect");
        return;
    }
    ObservableProperty<bool> connected{true};
    SignalChain chain(manager, SignalChain::ConnectionFacts{connected, []
                                                            {
                                                                return guitar;
                                                            }});
    {
        AssetCatalog assets;
        DIRIExtensionManager looks(assets, [] { return guitar; });
        EffectDetailContainer detail(chain, looks, assets);
        detail.setSize(1200, 900);
        store(chain, sixNodeChains()[0]);
        const auto knob = detail.picture().knobs().front();
        std::int64_t moves = 0;
        for (auto _ : state)
        {
            knob->setValue(moves % 2 == 0 ? 0.6 : 0.4, juce::sendNotificationSync);
            if (++moves % 100 == 0)
            {
                // Lets the device's worker send what was posted, so the queue never fills.
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                state.ResumeTiming();
            }
        }
    }
    manager.disconnect();
}
BENCHMARK(knobMoveToSetParameter)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
