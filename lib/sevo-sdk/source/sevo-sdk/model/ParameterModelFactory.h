#pragma once

#include "sevo-sdk/model/ParameterModelBase.h"

#include <nlohmann/json.hpp>

namespace kvex::sevo::model
{

/// Builds parameter models from the parameter part of a DSP-unit definition, and deep-copies
/// them. Stateless: any number may exist.
class ParameterModelFactory
{
public:
    virtual ~ParameterModelFactory();

    /// One model from one "ui" "uiParameters" entry, with its first value from `defaults`
    /// (the definition's "defaultDspUnitParameters").
    ParameterModelPtr makeShared(const nlohmann::json& defaults, const nlohmann::json& entry) const;
    /// The standard parameters the unit asks for, then every entry in definition order.
    ParameterModels makeParameters(const nlohmann::json& definition) const;
    /// Appends "bypass" when "ui" "hasBypass" is true, then "tapTimeBPM" when "ui" "hasTap" is.
    void addStandardParameters(ParameterModels& parameters, const nlohmann::json& ui) const;
    /// A new object with every field of the source; continuous copies share the tapers.
    ParameterModelPtr makeCopy(ParameterModelPtr parameter) const;
    ParameterModels makeCopies(ParameterModels parameters) const;
    /// The definition's own parameters, followed by those of `parameters` whose controlId the
    /// definition lacks; every parameter of `parameters` stops counting as a DSP-unit parameter.
    void mergeParameters(ParameterModels& parameters, const nlohmann::json& definition) const;

private:
    static ParameterModelPtr makeBypassParameter();
    static ParameterModelPtr makeTapTimeParameter();
};

} // namespace kvex::sevo::model
