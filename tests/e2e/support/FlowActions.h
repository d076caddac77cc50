#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// Screen rectangle of a dumped component.
struct Box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool empty() const { return width <= 0 || height <= 0; }
};

// The showing components of a dumped tree, depth first, that satisfy the predicate.
std::vector<nlohmann::json> findShowing(const nlohmann::json& tree,
                                        const std::function<bool(const nlohmann::json&)>& predicate);
// The first showing component whose "infoTitle" is `title` (and whose class holds `className` when
// one is given).
std::optional<Box> boxWithTitle(const nlohmann::json& dump, const std::string& title,
                                const std::string& className = {});
std::optional<Box> boxOfClass(const nlohmann::json& dump, const std::string& className);
Box boxOf(const nlohmann::json& node);
int showingCountOf(const nlohmann::json& dump, const std::string& className);

// Row `row` (from 0) of a dumped list view whose rows are `rowHeight` high, wherever it is
// scrolled to; nothing when that row is not on screen.
std::optional<Box> listRow(const nlohmann::json& listView, int row, int rowHeight);

// Input from outside, as a user gives it (xdotool on the display the tests run on).
void click(const Box& box, int button = 1);
void clickPoint(int x, int y, int button = 1);

// The simulated device `index` of a dump (attach order); null when absent.
const nlohmann::json& simDevice(const nlohmann::json& dump, std::size_t index = 0);
// The display name inside a preset document, as the amplifier stores it.
std::string presetDocumentName(const std::string& document);

// A name as the amplifier keeps it: 16 characters, filled with blanks.
std::string padded(std::string name);
// The names of the presets a dumped amplifier holds, slot 1 first.
std::vector<std::string> slotNames(const nlohmann::json& device);

// A preset of the amplifier family `productId` under `name` (16 characters as the amplifier keeps
// them), its amplifier gain set to `gain`, not marked as a factory preset.
std::string namedPreset(std::uint16_t productId, const std::string& name, double gain);

// Factory preset `number` (from 1) of the family ("kestrin-qz", "dovra-qz") as the catalog ships it.
nlohmann::json catalogPreset(const std::string& family, int number);
// The family's empty preset as the catalog ships it.
nlohmann::json catalogEmptyPreset(const std::string& family);
// That preset as a user's own under `name`: renamed, no longer marked as a factory preset.
std::string ownPreset(const std::string& family, int number, const std::string& name);
// A preset document's amplifier parameter, or null.
nlohmann::json ampParameter(const std::string& document, const std::string& parameter);
// The value of a node's parameter in a dumped preset; NaN when the preset has no such parameter.
double nodeParameter(const nlohmann::json& preset, const std::string& nodeId, const std::string& parameterId);
// Parameter values as the amplifier stores them compare within a thousandth.
bool near(double a, double b);

// The starting state of the simulated amplifiers and the services file, read by the test editor
// from the file SEVO_SIM_SEED names. Writing it sets that variable for every editor started after,
// while the seed lives.
class SimSeed
{
public:
    SimSeed();
    ~SimSeed();
    SimSeed(const SimSeed&) = delete;
    SimSeed& operator=(const SimSeed&) = delete;

    nlohmann::json& device(std::size_t index);
    void setPreset(std::size_t deviceIndex, int slot, const std::string& document);
    // Every slot not set so far holds the family's empty preset as the catalog has it (the one the
    // editor knows as empty), written into the seed: the same document an unwritten slot holds.
    void fillEmptySlots(std::size_t deviceIndex, const std::string& family);
    // The services file: the account services and usage reports at the loopback bases given.
    void pointServicesAt(const std::string& accountBase, const std::string& analyticsBase);
    // The editor's built-in firmware images: the image files in the folder, named as a build's
    // firmware folder names them ("kestrinqz_2_0_6.bin", ...).
    void setFirmwareImages(const std::filesystem::path& folder);
    void write();

private:
    std::filesystem::path file_;
    nlohmann::json seed_ = nlohmann::json::object();
};

} // namespace kvex::sevo::e2e
