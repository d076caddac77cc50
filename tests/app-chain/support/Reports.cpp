/*
 * Turns preset documents into read-only chains and into the reports that carry them. chainReport()
 * has publishedChain() build a new chain on each call, so two reports of one document hold equal
 * content in separate objects.
 */
#include "support/Reports.h"

#include "catalog/BuiltInTextTable.h"

namespace chaintest
{

std::shared_ptr<const kvex::sevo::model::SignalChainModel> publishedChain(const nlohmann::json& document)
{
    return std::make_shared<const kvex::sevo::model::SignalChainModel>(document, 2);
}

// Parsed afresh each time, so a test may edit its copy without affecting another's.
nlohmann::json emptyPreset()
{
    return nlohmann::json::parse(kvex::sevo::model::builtInEmptyPresetGuitarQZ.text(0));
}

kvex::sevo::interface::CurrentSignalChainInfo chainReport(const nlohmann::json& document,
                                                          kvex::sevo::interface::AmpIndex slot,
                                                          ReportFlags flags, std::string nodeId)
{
    kvex::sevo::interface::CurrentSignalChainInfo info;
    info.signalChain = publishedChain(document);
    info.currentPresetIndex = static_cast<std::uint64_t>(slot);
    info.presetEdited = flags.edited;
    info.auditioning = flags.auditioning;
    info.presetLoaded = flags.loaded;
    info.focusNodeId = std::move(nodeId);
    return info;
}

} // namespace chaintest
