#pragma once

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <string>
#include <vector>

namespace devicetest
{

/// A short text for what the host sent: "modal 0", "firmware", "preset 1" (wire slot) ...
std::string wireText(const CorvaneMessageQZ& message);
std::vector<std::string> wireTexts(const std::vector<CorvaneMessageQZ>& messages);

} // namespace devicetest
