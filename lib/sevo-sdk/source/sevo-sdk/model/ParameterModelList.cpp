/*
 * Keeps the chosen item as an index plus its text, and converts between these, a 0..1 control
 * position and optional display texts. Control positions select through setIndex, which changes
 * index and text together; item texts from presets go through setTextValue, which stores the text
 * and looks up its index. Display texts pair with items by index, so deserialize has to load the
 * lists before values are set.
 */
#include "sevo-sdk/model/ParameterModelList.h"

#include "sevo-sdk/util/TextUtilities.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace kvex::sevo::model
{

namespace
{
const std::string& itemAt(const std::vector<std::string>& items, int32_t index)
{
    // The result is a reference, so the fallback text needs static storage.
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : none;
}

// i / (count - 1); a list of one item stands at 0.
double positionOf(int32_t index, size_t count)
{
    // With 5 items, index 3 stands at 3 / 4 = 0.75; the count check keeps a single item from
    // dividing by zero.
    return count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1) : 0.0;
}
} // namespace

// The one item keeps itemCount() - 1 at 0, so position arithmetic works before an entry is read.
ParameterModelList::ParameterModelList()
    : listItems_{"empty"}
{
}

ParameterModelList::ParameterModelList(std::vector<std::string> items)
    : listItems_(std::move(items))
{
}

ParameterModelList::ParameterModelList(const nlohmann::json& entry)
    : ParameterModelList()
{
    ParameterModelList::deserialize(entry);
}

ParameterModelList::ParameterModelList(const ParameterModelList& other) = default;

ParameterModelList::~ParameterModelList() = default;

void ParameterModelList::deserialize(const nlohmann::json& entry)
{
    ParameterModelBase::deserialize(entry);
    // Without "listItems" the items are a false/true pair, "true" being at index 1, which
    // ParameterModelListBool reads as true.
    auto items = entry.contains("listItems") ? entry.at("listItems").get<std::vector<std::string>>()
                                             : std::vector<std::string>{"false", "true"};
    if (items.empty())
    {
        throw std::invalid_argument(std::string(className()) + "::deserialize no listItems for " +
                                    controlId_);
    }
    listItems_ = std::move(items);
    if (entry.contains("remap"))
    {
        hasRemap_ = true;
        remapListItems_ = entry.at("remap").at("listItems").get<std::vector<std::string>>();
    }
    if (entry.contains("remapMinimized"))
    {
        hasRemapMinimized_ = true;
        remapMinimizedListItems_ = entry.at("remapMinimized").at("listItems").get<std::vector<std::string>>();
    }
    // Each item needs a display text at its own index: 3 items with 2 texts fail, 3 items with 4
    // pass.
    if ((hasRemap_ && remapListItems_.size() < listItems_.size()) ||
        (hasRemapMinimized_ && remapMinimizedListItems_.size() < listItems_.size()))
    {
        throw std::invalid_argument(std::string(className()) +
                                    "::deserialize fewer display texts than items for " + controlId_);
    }
}

void ParameterModelList::serializeValue(nlohmann::json& presetParameters) const
{
    presetParameters[controlId_] = valueText_;
}

// A missing key keeps the current value and is logged, unless the preset data is empty altogether.
// A value that is not a JSON string throws from get.
void ParameterModelList::deserializeValue(const nlohmann::json& presetParameters)
{
    const auto found = presetParameters.find(controlId_);
    if (found != presetParameters.end())
    {
        setTextValue(found->get<std::string>());
    }
    else if (!presetParameters.empty())
    {
        logMissingValue(presetParameters);
    }
}

const char* ParameterModelList::className() const
{
    return "ParameterModelList";
}

void ParameterModelList::logMissingValue(const nlohmann::json&) const
{
    SPDLOG_ERROR("ParameterModelList::deserializeValue missing {} from preset data", controlId_);
}

std::string ParameterModelList::units() const
{
    return units_;
}

int ParameterModelList::typeCode() const
{
    return List;
}

void ParameterModelList::setNormalized(double position)
{
    // The fraction is cut off, so the last item needs the full position: with 5 items, 0.7 gives 4
    // * 0.7 = 2.8 and index 2.
    setIndex(truncateToInt((itemCount() - 1) * clampPosition(position)));
}

double ParameterModelList::normalizedValue() const
{
    return positionOf(index_, listItems_.size());
}

float ParameterModelList::floatValue() const
{
    return static_cast<float>(index_);
}

int32_t ParameterModelList::intValue() const
{
    return index_;
}

std::string ParameterModelList::valueText() const
{
    return valueText_;
}

float ParameterModelList::floatForNormalized(double position) const
{
    return static_cast<float>((itemCount() - 1) * clampPosition(position));
}

int32_t ParameterModelList::intForNormalized(double position) const
{
    // Takes the nearest item: with 5 items, 0.7 gives 2.8 and then 3.
    return roundToInt(floatForNormalized(position));
}

std::string ParameterModelList::textForNormalized(double position) const
{
    return itemAt(listItems_, intForNormalized(position));
}

double ParameterModelList::normalizedForFloat(float) const
{
    return 0.0;
}

double ParameterModelList::normalizedForInt(int32_t) const
{
    return 0.0;
}

std::optional<double> ParameterModelList::normalizedForText(const std::string& text) const
{
    // Only the remap texts are searched, ignoring case and outer blanks, so without a remap list
    // the result is nullopt. Among Off, Low and High, " high " matches at 2 and gives 2 / 2 = 1.0.
    const std::string wanted = util::toUpper(util::trim(text));
    for (size_t i = 0; i < remapListItems_.size(); ++i)
    {
        if (util::toUpper(remapListItems_[i]) == wanted)
        {
            return positionOf(static_cast<int32_t>(i), remapListItems_.size());
        }
    }
    return std::nullopt;
}

float ParameterModelList::remappedFloatValue() const
{
    return static_cast<float>(index_);
}

int32_t ParameterModelList::remappedIntValue() const
{
    return index_;
}

std::string ParameterModelList::remappedValueText() const
{
    return remappedValue();
}

float ParameterModelList::remapMinimizedFloatValue() const
{
    return static_cast<float>(index_);
}

int32_t ParameterModelList::remapMinimizedIntValue() const
{
    return index_;
}

std::string ParameterModelList::remapMinimizedValueText() const
{
    return remapMinimizedValue();
}

int32_t ParameterModelList::numTicks() const
{
    return itemCount();
}

void ParameterModelList::setTextValue(const std::string& value)
{
    // A text outside listItems_ is still kept here, and serializeValue writes it back unchanged,
    // while index_ becomes 0.
    valueText_ = value;
    index_ = indexOf(listItems_, value);
}

void ParameterModelList::setIntValue(int32_t) {}

void ParameterModelList::setFloatValue(float) {}

std::string ParameterModelList::value() const
{
    return valueText_;
}

// Finds the display text's index and selects the item there. An unknown display text selects item
// 0, because indexOf reports a miss as 0; without a remap list the text is taken as an item text.
void ParameterModelList::setRemappedValue(const std::string& text)
{
    if (hasRemap_)
    {
        setIndex(indexOf(remapListItems_, text));
    }
    else
    {
        setTextValue(text);
    }
}

std::string ParameterModelList::remappedValue() const
{
    return hasRemap_ ? itemAt(remapListItems_, index_) : valueText_;
}

void ParameterModelList::setRemapMinimizedValue(const std::string& text)
{
    if (hasRemapMinimized_)
    {
        setIndex(indexOf(remapMinimizedListItems_, text));
    }
    else
    {
        setTextValue(text);
    }
}

std::string ParameterModelList::remapMinimizedValue() const
{
    return hasRemapMinimized_ ? itemAt(remapMinimizedListItems_, index_) : valueText_;
}

void ParameterModelList::setIndex(int32_t index)
{
    // A remap list may be longer than listItems_, so an index found there can have no item; index_
    // and valueText_ then stay as they were.
    if (index < 0 || index >= itemCount())
    {
        return;
    }
    index_ = index;
    valueText_ = listItems_[static_cast<size_t>(index)];
}

int32_t ParameterModelList::indexOf(const std::vector<std::string>& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == text)
        {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

} // namespace kvex::sevo::model
