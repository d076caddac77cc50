#pragma once

#include "sevo-sdk/model/NodeModel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testsupport
{

/// A node of a made-up effect unit with "bypass" and a continuous "level" (0 to 10), built
/// without the DSP-unit catalog.
kvex::sevo::model::NodeModel effectNode(const std::string& nodeId, const std::string& unitId = "FX_Test",
                                        float level = 5.0f);

/// A node with the given ids and no parameters.
kvex::sevo::model::NodeModel bareNode(const std::string& nodeId, const std::string& unitId = "FX_Bare");

/// Connection pairs from "preset" through the ids back to "preset", as the writer emits them.
nlohmann::json chainConnections(const std::vector<std::string>& nodeIds);

/// A node object of a preset document with no parameter values.
nlohmann::json nodeValue(const std::string& nodeId, const std::string& unitId = "FX_Unknown");

} // namespace testsupport
