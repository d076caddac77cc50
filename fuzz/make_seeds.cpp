// Writes the committed seed corpora from the same envelopes and documents the tests use, so a change of
// the schema or the framing can be followed by running it again: make_seeds <corpus directory>.
#include "amp-sim/SimChunkFraming.h"
#include "backup/BackupFileQZ.h"
#include "hid-host/QZMessageFactory.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace kvex::QZMessageFactory;

void writeSeed(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes encoded(const Envelope& message)
{
    const std::string text = message->SerializePartialAsString();
    return Bytes(text.begin(), text.end());
}

std::vector<std::pair<std::string, Envelope>> envelopes()
{
    const std::string preset =
        R"({"info":{"displayName":"CLEAN   LEAD    "},"audioGraph":{"nodes":[{"nodeId":"amp","dspUnitParameters":{"gain":0.5}}]}})";
    std::vector<std::pair<std::string, Envelope>> list;
    list.emplace_back("heartbeat", makeHeartbeat(UNSOLICITED));
    list.emplace_back("loaded-index", makeCurrentLoadedPresetIndexStatus(5, IS_LAST_ACK));
    list.emplace_back("current-preset", makeCurrentPresetStatus(preset, 4, false, UNSOLICITED));
    list.emplace_back("preset-json", makePresetJSONMessage(preset, 12, IS_LAST_ACK));
    list.emplace_back("parameter-string", makeDspUnitParameterStatus("amp", "voice", "Warm", UNSOLICITED));
    list.emplace_back("parameter-float", makeDspUnitParameterStatus("n", "p", 2.0f, UNSOLICITED));
    list.emplace_back("parameter-bool", makeDspUnitParameterStatus("n", "p", true, UNSOLICITED));
    list.emplace_back("firmware", makeFirmwareVersionStatus("2.0.6", UNSOLICITED));
    list.emplace_back("product", makeProductIdentificationStatus("kestrin-qz-compact", UNSOLICITED));
    list.emplace_back("qa-slots", makeQASlotsStatus({1, 5, 9}, UNSOLICITED));
    list.emplace_back("line-out-gain", makeLineOutGainStatus(2.0f, UNSOLICITED));
    list.emplace_back("saved", makePresetSavedStatus("LEAD", 3, UNSOLICITED));
    list.emplace_back("button", makeIndexButton(1, 2, UNSOLICITED));
    list.emplace_back("unsupported", makeUnsupportedMessageStatus(1, UNSOLICITED));
    return list;
}

// Each report as the fuzz target reads it: a length byte, then the report.
Bytes reportStream(const std::vector<Bytes>& messages)
{
    Bytes stream;
    for (const auto& message : messages)
    {
        for (const auto& report : kvex::ampsim::SimChunkFraming::split(message))
        {
            stream.push_back(static_cast<std::uint8_t>(report.size()));
            stream.insert(stream.end(), report.begin(), report.end());
        }
    }
    return stream;
}

void writeLinkSeeds(const fs::path& root)
{
    std::vector<Bytes> all;
    for (const auto& [name, message] : envelopes())
    {
        const Bytes bytes = encoded(message);
        writeSeed(root / "envelope" / name, bytes);
        writeSeed(root / "hid_reports" / name, reportStream({bytes}));
        all.push_back(bytes);
    }
    writeSeed(root / "hid_reports" / "several", reportStream({all[0], all[3], all[1]}));
}

void writeBackupSeeds(const fs::path& root)
{
    const std::vector<std::pair<std::string, nlohmann::json>> documents = {
        {"sample",
         {{"family", "kestrin-qz"},
          {"presets", nlohmann::json::array({{{"info", {{"displayName", "CLEAN   LEAD    "}}}}})},
          {"settings", {{"qa_slots", {1, 5}}, {"usb_gain", 3.5}}}}},
        {"no-slots",
         {{"family", "dovra-qz"},
          {"presets", nlohmann::json::array()},
          {"settings", {{"qa_slots", nullptr}, {"usb_gain", 0}}}}},
        {"empty", nlohmann::json::object()},
    };
    const fs::path dir = root / "backup_file";
    fs::create_directories(dir);
    for (const auto& [name, document] : documents)
    {
        kvex::sevo::backup::BackupFileQZ::writeFile((dir / name).string(), document);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_seeds <corpus directory>\n";
        return 2;
    }
    const fs::path root = argv[1];
    writeLinkSeeds(root);
    writeBackupSeeds(root);
    return 0;
}
