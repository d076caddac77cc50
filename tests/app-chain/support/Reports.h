#pragma once

#include "application/support/SignalConnection.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/CurrentSignalChainInfo.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace chaintest
{

// A chain as the model publishes it: read for the guitar QZ family, shared read-only.
std::shared_ptr<const kvex::sevo::model::SignalChainModel> publishedChain(const nlohmann::json& document);
nlohmann::json emptyPreset();

struct ReportFlags
{
    bool edited = false;
    bool auditioning = false;
    bool loaded = false;
};

kvex::sevo::interface::CurrentSignalChainInfo chainReport(const nlohmann::json& document,
                                                          kvex::sevo::interface::AmpIndex slot,
                                                          ReportFlags flags = {}, std::string nodeId = {});

// Counts the emissions of a signal or the notifications of a property while alive.
class Counter
{
public:
    template <typename Source>
    explicit Counter(Source& source)
        : connection(source.connect([this](const auto&...) { ++count; }))
    {
    }
    ~Counter() { connection.disconnect(); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    int count = 0;

private:
    kvex::sevo::ui::SignalConnection connection;
};

} // namespace chaintest
