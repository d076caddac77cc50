/*
 * Indexes the stored list by controlId, walking the member because the argument has already been
 * moved from.
 */
#include "sevo-sdk/model/ParameterTemplates.h"

namespace kvex::sevo::model
{

ParameterTemplates::ParameterTemplates(ParameterModels list)
    : parameters(std::move(list))
{
    for (const ParameterModelPtr& parameter : parameters)
    {
        byControlId.insert_or_assign(parameter->controlId(), parameter);
    }
}

} // namespace kvex::sevo::model
