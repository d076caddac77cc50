/*
 * Appends each replace request and category query to its own log and answers a query from the list
 * the test filled in.
 */
#include "support/FakeDevice.h"

#include <nlohmann/json.hpp>

namespace kvex::sevo::test
{

std::vector<std::string> FakeDevice::replaces() const
{
    std::vector<std::string> found;
    for (const auto& call : calls)
        if (call.rfind("replace:", 0) == 0)
            found.push_back(call);
    return found;
}

void FakeDevice::replaceNode(const std::string& dspUnitId, const std::string& nodeId)
{
    calls.push_back("replace:" + dspUnitId + "@" + nodeId);
}

std::vector<model::DSPUnitItemModel> FakeDevice::dspUnitsForCategory(const std::string& categoryName) const
{
    askedCategories.push_back(categoryName);
    std::vector<model::DSPUnitItemModel> items;
    // The category filters nothing: whatever was asked for, every unit comes back in list order.
    for (const auto& unit : units)
        items.emplace_back(nlohmann::json{{"CorvaneId", unit.id}, {"menuName18Max", unit.label}});
    return items;
}

} // namespace kvex::sevo::test
