#pragma once

#include "sevo-sdk/model/ParameterModelBase.h"

#include <string>
#include <unordered_map>

namespace kvex::sevo::model
{

/// The template parameters of one unit for one family, in node order, and the same objects by
/// controlId (a repeated controlId keeps the later one). Never modified once cached.
struct ParameterTemplates
{
    ParameterModels parameters;
    std::unordered_map<std::string, ParameterModelPtr> byControlId;

    explicit ParameterTemplates(ParameterModels list);
};

} // namespace kvex::sevo::model
