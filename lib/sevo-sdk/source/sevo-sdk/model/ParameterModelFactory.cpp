/*
 * Builds parameter lists from a DSP unit's definition, and copies and merges them. makeParameters
 * puts the standard parameters first, then one model per "uiParameters" entry, in the order given.
 * makeShared chooses the class from "controlType", reads the entry and only then applies the
 * default value. Copying goes by type code and yields independent models, while merging keeps the
 * shared models it is given and changes their role flag. Unknown types raise an exception, so a
 * list is either complete or not returned.
 */
#include "sevo-sdk/model/ParameterModelFactory.h"

#include "sevo-sdk/model/ParameterModelContinuous.h"
#include "sevo-sdk/model/ParameterModelDiscrete.h"
#include "sevo-sdk/model/ParameterModelList.h"
#include "sevo-sdk/model/ParameterModelListBool.h"

#include <algorithm>
#include <stdexcept>

namespace kvex::sevo::model
{

namespace
{
template <typename Model>
std::shared_ptr<Model> makeFromEntry(const nlohmann::json& entry)
{
    auto model = std::make_shared<Model>();
    model->deserialize(entry);
    return model;
}

template <typename Model>
ParameterModelPtr copyOf(const ParameterModelBase& parameter)
{
    // The cast confirms that the object really has the class its type code claims; a mismatch
    // throws instead of copying through the wrong type.
    const auto* source = dynamic_cast<const Model*>(&parameter);
    if (source == nullptr)
    {
        throw std::runtime_error("ParameterModelFactory::makeCopy failed to find type");
    }
    return std::make_shared<Model>(*source);
}

bool flagIsSet(const nlohmann::json& ui, const char* key)
{
    // A missing key counts as false, but a key that holds something other than a boolean makes get
    // throw.
    return ui.contains(key) && ui.at(key).get<bool>();
}
} // namespace

ParameterModelFactory::~ParameterModelFactory() = default;

ParameterModelPtr ParameterModelFactory::makeShared(const nlohmann::json& defaults,
                                                    const nlohmann::json& entry) const
{
    const std::string controlType = entry.at("controlType").get<std::string>();
    if (controlType == "continuous")
    {
        auto model = makeFromEntry<ParameterModelContinuous>(entry);
        // The entry has to be read first, since it supplies both the id for the lookup and the
        // range for clamping. With no default the value starts from 0, so a range of 30 to 2000
        // starts at 30.
        model->setFloatValue(defaults.value(model->controlId(), 0.0f));
        return model;
    }
    if (controlType == "list")
    {
        auto model = makeFromEntry<ParameterModelList>(entry);
        model->setTextValue(defaults.value(model->controlId(), std::string()));
        return model;
    }
    if (controlType == "listBool")
    {
        auto model = makeFromEntry<ParameterModelListBool>(entry);
        model->setBoolValue(defaults.value(model->controlId(), false));
        return model;
    }
    if (controlType == "discrete")
    {
        auto model = makeFromEntry<ParameterModelDiscrete>(entry);
        // As above, a missing default of 0 is moved into the range: on 1 to 10 it becomes 1.
        model->setIntValue(defaults.value(model->controlId(), int32_t{0}));
        return model;
    }
    throw std::runtime_error("ParameterModelFactory::makeShared failed to create parameter");
}

ParameterModels ParameterModelFactory::makeParameters(const nlohmann::json& definition) const
{
    // All three parts are required; at() throws before any parameter is built if one is missing.
    const nlohmann::json defaults = definition.at("defaultDspUnitParameters");
    const nlohmann::json ui = definition.at("ui");
    const nlohmann::json entries = ui.at("uiParameters");

    ParameterModels parameters;
    addStandardParameters(parameters, ui);
    for (const nlohmann::json& entry : entries)
    {
        parameters.push_back(makeShared(defaults, entry));
    }
    return parameters;
}

void ParameterModelFactory::addStandardParameters(ParameterModels& parameters, const nlohmann::json& ui) const
{
    if (flagIsSet(ui, "hasBypass"))
    {
        parameters.push_back(makeBypassParameter());
    }
    if (flagIsSet(ui, "hasTap"))
    {
        parameters.push_back(makeTapTimeParameter());
    }
}

ParameterModelPtr ParameterModelFactory::makeCopy(ParameterModelPtr parameter) const
{
    // The null check has to come before typeCode(), which would otherwise be called through a null
    // pointer.
    if (!parameter)
    {
        throw std::runtime_error("ParameterModelFactory::makeCopy failed to find type");
    }
    switch (parameter->typeCode())
    {
    case ParameterModelBase::Continuous:
        return copyOf<ParameterModelContinuous>(*parameter);
    case ParameterModelBase::Discrete:
        return copyOf<ParameterModelDiscrete>(*parameter);
    case ParameterModelBase::List:
        return copyOf<ParameterModelList>(*parameter);
    case ParameterModelBase::ListBool:
        return copyOf<ParameterModelListBool>(*parameter);
    default:
        throw std::runtime_error("ParameterModelFactory::makeCopy failed to find type");
    }
}

ParameterModels ParameterModelFactory::makeCopies(ParameterModels parameters) const
{
    ParameterModels copies;
    copies.reserve(parameters.size());
    for (ParameterModelPtr& parameter : parameters)
    {
        // The vector was passed by value, so moving its pointers out does not disturb a list the
        // caller passed as an lvalue. A null element makes makeCopy throw.
        copies.push_back(makeCopy(std::move(parameter)));
    }
    return copies;
}

void ParameterModelFactory::mergeParameters(ParameterModels& parameters,
                                            const nlohmann::json& definition) const
{
    // Built before anything is changed, so a bad definition throws and leaves the caller's list
    // and flags as they were.
    ParameterModels result = makeParameters(definition);
    const size_t ownCount = result.size();
    for (const ParameterModelPtr& parameter : parameters)
    {
        // Clears the flag on the shared object itself, so other owners see it too, even when the
        // parameter is then dropped as a duplicate. The pointers must not be null.
        parameter->isDspUnitParameter_ = false;
        // Computed anew on each pass, because push_back may reallocate and invalidate iterators.
        // The search covers only the definition's own parameters, so two incoming ones with the
        // same id are both kept if the definition lacks it.
        const auto ownEnd = result.begin() + static_cast<std::ptrdiff_t>(ownCount);
        const bool known = std::any_of(result.begin(), ownEnd,
                                       [&](const ParameterModelPtr& own)
                                       { return own->controlId() == parameter->controlId(); });
        if (!known)
        {
            result.push_back(parameter);
        }
    }
    // The definition's parameters come first and win over incoming ones with the same id; the rest
    // follow in their old order.
    parameters = std::move(result);
}

ParameterModelPtr ParameterModelFactory::makeBypassParameter()
{
    auto bypass = std::make_shared<ParameterModelListBool>(std::vector<std::string>{"ON", "OFF"});
    // No definition entry is read here, so the type, id and role flags are filled in by hand.
    bypass->controlType_ = "listBool";
    bypass->controlId_ = "bypass";
    bypass->isDspUnitParameter_ = false;
    bypass->isStandardParameter_ = true;
    bypass->setBoolValue(false);
    return bypass;
}

ParameterModelPtr ParameterModelFactory::makeTapTimeParameter()
{
    auto tapTime = std::make_shared<ParameterModelContinuous>();
    tapTime->controlType_ = "continuous";
    tapTime->controlId_ = "tapTimeBPM";
    tapTime->min_ = 30.0f;
    tapTime->max_ = 2000.0f;
    tapTime->format_ = "%4.1f";
    tapTime->isDspUnitParameter_ = false;
    tapTime->isStandardParameter_ = true;
    // Must follow the range, because setFloatValue clamps: with the initial range of 0 to 1, 120
    // would be stored as 1.
    tapTime->setFloatValue(120.0f);
    return tapTime;
}

} // namespace kvex::sevo::model
