#pragma once

// What the chain view tests share: the built-in pictures and looks (built once per binary), nodes
// of the built-in units or of made-up ones, and chains of them.

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/NodeModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::test::chain
{
constexpr int guitar = 2;

const kvex::sevo::ui::AssetCatalog& assets();
// The built-in looks of the guitar family.
const kvex::sevo::ui::DIRIExtensionManager& builtInLooks();

// Keeps a look catalog of a test's own until the tests end.
const kvex::sevo::ui::DIRIExtensionManager&
keepLooks(std::unique_ptr<kvex::sevo::ui::DIRIExtensionManager> made);

kvex::sevo::model::NodeModel unit(const std::string& unitId, const std::string& nodeId);
// A node of a unit no look knows, with the given number of knobs ("p0", "p1", ...) and a bypass.
kvex::sevo::model::NodeModel madeUpNode(const std::string& unitId, const std::string& nodeId, int knobs);
kvex::sevo::model::MutableSignalChainModel chainOf(const std::vector<kvex::sevo::model::NodeModel>& nodes);

// Writes the picture under $SEVO_CHAIN_PNG_DIR, when that is set, to look at.
void keepPicture(const juce::Image& picture, const std::string& name);
} // namespace kvex::test::chain
