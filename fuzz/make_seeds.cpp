// Writes the committed seed corpora from the same envelopes and documents the tests use, so a change of
// the schema, the framing or the catalog can be followed by running it again:
//   make_seeds fuzz/corpus resources/catalog/factory-presets
#include "amp-sim/SimChunkFraming.h"
#include "hid-host/QZMessageFactory.h"
#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace kvex::QZMessageFactory;

// Creates the missing directories above the file and replaces an old seed of the same name, so the
// tool can be run again over an existing corpus. Binary mode keeps bytes that look like line ends
// unchanged.
void writeSeed(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes encoded(const Envelope& message)
{
    // The partial form serializes without checking that required fields are set, so an incomplete
    // envelope still gives bytes.
    const std::string text = message->SerializePartialAsString();
    return Bytes(text.begin(), text.end());
}

std::vector<std::pair<std::string, Envelope>> envelopes()
{
    const std::string preset =
        R"({"info":{"displayName":"CLEAN   LEAD    "},"audioGraph":{"nodes":[{"nodeId":"amp","dspUnitParameters":{"gain":0.5}}]}})";
    // Each name becomes a file name in two corpus directories, so names must stay unique. The
    // order matters too: writeLinkSeeds picks messages for its combined seed by position.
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
            // The target reads the length from the low seven bits and takes a clear top bit as a
            // request to process the message ring after that report. A 64-byte report gets the
            // header 0x40, so these seeds process after each report.
            stream.push_back(static_cast<std::uint8_t>(report.size()));
            stream.insert(stream.end(), report.begin(), report.end());
        }
    }
    return stream;
}

// Turns each envelope into two seeds of the same name: the bare encoded bytes for the message
// decoder, and those bytes split into reports for the link.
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
    // Positions 0, 3 and 1 are heartbeat, preset-json and loaded-index. Joined into one input,
    // they pass through a single open link one after another.
    writeSeed(root / "hid_reports" / "several", reportStream({all[0], all[3], all[1]}));
}

// A full backup as the device writes it: the family's empty preset in every slot.
nlohmann::json fullBackup(std::int32_t family, const std::vector<std::uint64_t>& qaSlots)
{
    using kvex::sevo::model::SignalChainModel;
    const auto document = nlohmann::json::parse(kvex::sevo::model::emptyPresetText(family));
    // The document is parsed once and its model copied into every slot. The count must be
    // backupPresetCount, because the backup target aborts when an accepted file holds any other
    // number of presets.
    const std::vector<SignalChainModel> presets(kvex::sevo::backup::BackupFileQZ::backupPresetCount,
                                                SignalChainModel(document, family));
    kvex::sevo::model::MutableGlobalSettingsModel settings{kvex::sevo::model::GlobalSettingsModel()};
    settings.setQASlots(qaSlots);
    return kvex::sevo::backup::BackupFileQZ::contents(family, presets, settings);
}

// Each seed is one selector byte (bit 0: family, bit 1: eight quick-access slots) and the file.
void writeBackupSeeds(const fs::path& root)
{
    using kvex::sevo::backup::BackupFileQZ;
    // Selector 0 means the Kestrin family with two quick-access slots, 3 sets both bits for Dovra
    // with eight, and 1 is Dovra with two. The last two documents are written by hand: one with a
    // single preset, one an empty object.
    const std::vector<std::tuple<std::string, std::uint8_t, nlohmann::json>> documents = {
        {"guitar", 0, fullBackup(kvex::sevo::interface::KestrinQZ, {0, 5})},
        {"bass-eight-slots", 3, fullBackup(kvex::sevo::interface::DovraQZ, {1, 2, 3})},
        {"short",
         0,
         {{"family", "kestrin-qz"},
          {"presets", nlohmann::json::array({{{"info", {{"displayName", "CLEAN   LEAD    "}}}}})},
          {"settings", {{"qa_slots", {1, 5}}, {"usb_gain", 3.5}}}}},
        {"empty", 1, nlohmann::json::object()},
    };
    const fs::path dir = root / "backup_file";
    // The scratch file is written before the first writeSeed call, so the directory has to exist
    // already.
    fs::create_directories(dir);
    const fs::path scratch = dir / ".scratch";
    for (const auto& [name, selector, document] : documents)
    {
        // Going through the backup writer gives the seed the same on-disk form as a real backup
        // file, which plain JSON text would not guarantee.
        BackupFileQZ::writeFile(scratch.string(), document);
        std::ifstream in(scratch, std::ios::binary);
        // Braces make a vector holding this one byte. Parentheses would take the selector as a
        // size, so 3 would give three zero bytes.
        Bytes bytes{static_cast<std::uint8_t>(selector)};
        // Stream buffer iterators copy the raw bytes, without skipping whitespace as formatted
        // reading would.
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        writeSeed(dir / name, bytes);
    }
    // Left behind, the scratch file would count as a corpus input, and one without a selector
    // byte.
    fs::remove(scratch);
}
// Each seed is one selector byte (bit 0: family) and the document's text: the families' empty presets
// and the first factory presets of each.
void writePresetSeeds(const fs::path& root, const fs::path& factoryPresets)
{
    const auto seed = [&](const std::string& name, std::int32_t family, const std::string& text)
    {
        // Kestrin gives 0 and Dovra 1, the same family bit as in the backup seeds.
        Bytes bytes{static_cast<std::uint8_t>(family == kvex::sevo::interface::KestrinQZ ? 0 : 1)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        writeSeed(root / "preset_document" / name, bytes);
    };
    // The key serves both as the subdirectory of the factory presets and as the prefix of the seed
    // names.
    for (const auto& [key, family] :
         {std::pair<std::string, std::int32_t>{"kestrin-qz", kvex::sevo::interface::KestrinQZ},
          std::pair<std::string, std::int32_t>{"dovra-qz", kvex::sevo::interface::DovraQZ}})
    {
        seed(key + "-empty", family, std::string(kvex::sevo::model::emptyPresetText(family)));
        for (const char* file : {"001.json", "002.json"})
        {
            // A file that is absent or not valid JSON makes the parse throw. Nothing here catches
            // that, so the run ends with the seeds written so far left in place.
            std::ifstream in(factoryPresets / key / file);
            // The first three characters of the file name go into the seed's name: 001.json
            // becomes kestrin-qz-factory-001. Parsing and dumping drops the file's own spacing and
            // line breaks, leaving compact text.
            seed(key + "-factory-" + std::string(file).substr(0, 3), family,
                 nlohmann::json::parse(in).dump());
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The program name counts as one argument, so both directories must be given. Otherwise it
    // returns 2 before writing anything.
    if (argc != 3)
    {
        std::cerr << "usage: make_seeds <corpus directory> <factory preset directory>\n";
        return 2;
    }
    const fs::path root = argv[1];
    // The three writers fill separate subdirectories of the corpus and do not depend on each
    // other's output. None of them deletes old seeds, so one that is renamed here leaves its
    // former file behind.
    writeLinkSeeds(root);
    writeBackupSeeds(root);
    writePresetSeeds(root, argv[2]);
    return 0;
}
