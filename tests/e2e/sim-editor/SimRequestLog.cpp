#include "sim-editor/SimRequestLog.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kvex::sevo::test
{
namespace
{

struct Counts
{
    std::mutex mutex;
    std::map<std::string, int> byKind;
};

// Counters outlive every amplifier's script: the process keeps them until it ends.
std::mutex registryMutex;
std::map<const ampsim::SimAmplifier*, std::shared_ptr<Counts>>& registry()
{
    static auto* counts = new std::map<const ampsim::SimAmplifier*, std::shared_ptr<Counts>>();
    return *counts;
}

std::string kindOf(const CorvaneMessageQZ& request)
{
    const auto* field = request.GetDescriptor()->FindFieldByNumber(static_cast<int>(request.type_case()));
    return field != nullptr ? field->name() : std::string("unknown");
}

} // namespace

void countRequestsOf(ampsim::SimAmplifier& amplifier)
{
    auto counts = std::make_shared<Counts>();
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        registry()[&amplifier] = counts;
    }
    amplifier.setScript(
        [counts](const CorvaneMessageQZ& request) -> std::optional<ampsim::SimAmplifier::Answer>
        {
            std::lock_guard<std::mutex> lock(counts->mutex);
            ++counts->byKind[kindOf(request)];
            return std::nullopt;
        });
}

nlohmann::json requestCountsOf(const ampsim::SimAmplifier& amplifier)
{
    std::shared_ptr<Counts> counts;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const auto found = registry().find(&amplifier);
        if (found == registry().end())
            return nlohmann::json::object();
        counts = found->second;
    }
    std::lock_guard<std::mutex> lock(counts->mutex);
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [kind, number] : counts->byKind)
        result[kind] = number;
    return result;
}

} // namespace kvex::sevo::test
