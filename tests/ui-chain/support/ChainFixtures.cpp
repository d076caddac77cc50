/*
 * Builds the inputs the chain view tests share and owns what must outlive a single test. The asset
 * catalog and the built-in looks are made on first request and kept in file-level pointers, so
 * later callers get the same objects; the looks are made from the catalog, which is built first if
 * nobody has asked for it yet. A test environment registered during static initialisation drops
 * them after the tests. The node builders turn a unit id into a node, and chainOf strings nodes
 * into a chain in the order given.
 */
#include "support/ChainFixtures.h"

#include "app-support/AnalyticsRecorder.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/model/ParameterModelFactory.h"
#include "ui-support/GuiTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kvex::test::chain
{
using nlohmann::json;

namespace
{
std::unique_ptr<kvex::sevo::ui::AssetCatalog> catalog;
std::unique_ptr<kvex::sevo::ui::DIRIExtensionManager> looks;
std::vector<std::unique_ptr<kvex::sevo::ui::DIRIExtensionManager>> extraLooks;

// The catalogs hold pictures: they go before JUCE shuts down, which the test main does after
// the tests.
class CatalogEnvironment : public testing::Environment
{
public:
    // The process-wide analytics client reports to the loopback recorder.
    void SetUp() override { kvex::test::AnalyticsRecorder::instance(); }
    void TearDown() override
    {
        // The built-in looks were made from the asset catalog, so looks go first and the catalog
        // last.
        extraLooks.clear();
        looks.reset();
        catalog.reset();
    }
};

// The initialiser runs before main starts the tests. GoogleTest takes ownership of the environment
// and deletes it, so nothing here may.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new CatalogEnvironment);
} // namespace

const kvex::sevo::ui::AssetCatalog& assets()
{
    if (!catalog)
    {
        catalog = std::make_unique<kvex::sevo::ui::AssetCatalog>();
    }
    return *catalog;
}

const kvex::sevo::ui::DIRIExtensionManager& builtInLooks()
{
    if (!looks)
    {
        looks = std::make_unique<kvex::sevo::ui::DIRIExtensionManager>(assets(), [] { return guitar; });
    }
    return *looks;
}

const kvex::sevo::ui::DIRIExtensionManager&
keepLooks(std::unique_ptr<kvex::sevo::ui::DIRIExtensionManager> made)
{
    // The vector may move its pointers as it grows, but the looks stay where they are on the heap,
    // so references returned earlier hold until TearDown. The pointer must not be null: it is
    // dereferenced at once.
    extraLooks.push_back(std::move(made));
    return *extraLooks.back();
}

kvex::sevo::model::NodeModel unit(const std::string& unitId, const std::string& nodeId)
{
    return kvex::sevo::model::NodeModelFactory::instance().createNodeModel(unitId, guitar, nodeId);
}

kvex::sevo::model::NodeModel madeUpNode(const std::string& unitId, const std::string& nodeId, int knobs)
{
    // Both start as explicit empty containers: with 0 knobs the loop adds nothing, and they must
    // still be an array and an object, not JSON null.
    json parameters = json::array();
    json defaults = json::object();
    for (int i = 0; i < knobs; ++i)
    {
        const std::string id = "p" + std::to_string(i);
        parameters.push_back({{"controlType", "continuous"},
                              {"controlId", id},
                              {"displayName", "Knob " + std::to_string(i)},
                              {"displayType", "knob"},
                              {"paramGuiObjectNameMaximized", "Knob " + std::to_string(i)},
                              {"paramGuiObjectNameMinimized", "K" + std::to_string(i)},
                              {"units", "dB"},
                              {"min", 0.0},
                              {"max", 10.0},
                              {"format", "%1.1f"}});
        // The key equals the controlId above, which ties the default to its knob: 2 knobs give p0
        // and p1, both at 0.5.
        defaults[id] = 0.5;
    }
    const json definition = {{"defaultDspUnitParameters", defaults},
                             {"ui", {{"hasBypass", true}, {"uiParameters", parameters}}}};
    kvex::sevo::model::NodeModel node(json{{"CorvaneId", unitId},
                                           {"nodeType", "dspUnit"},
                                           {"nodeId", nodeId},
                                           {"dspUnitParameters", json::object()}});
    node.parameterOwner().setParameters(
        kvex::sevo::model::ParameterModelFactory().makeParameters(definition));
    node.nodeInfo().deserialize(json{{"info",
                                      {{"displayName", "Made Up"},
                                       {"audioGuiObjectNameMinimized", ""},
                                       {"audioGuiObjectNameMaximized", ""},
                                       {"category", "test"},
                                       {"subcategory", "test unit"}}}});
    node.setNodeId(nodeId);
    return node;
}

kvex::sevo::model::MutableSignalChainModel chainOf(const std::vector<kvex::sevo::model::NodeModel>& nodes)
{
    kvex::sevo::model::MutableSignalChainModel chain;
    for (const auto& node : nodes)
    {
        chain.nodeModelChainer().pushBack(node);
    }
    return chain;
}

void keepPicture(const juce::Image& picture, const std::string& name)
{
    const char* folder = std::getenv("SEVO_CHAIN_PNG_DIR");
    // An unset variable and an empty one both mean that no picture is written.
    if (folder != nullptr && *folder != '\0')
    {
        kvex::sevo::test::savePng(picture, juce::File(folder).getChildFile(name + ".png"));
    }
}
} // namespace kvex::test::chain
