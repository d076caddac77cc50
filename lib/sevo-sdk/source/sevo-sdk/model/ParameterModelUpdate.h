#pragma once

#include <memory>

namespace kvex::sevo::model
{

class ParameterModelBase;

/// One parameter changed. parameter is a copy, never the model's own object; updateControl asks
/// the views to move the control (an amplifier report, or the bypass switch).
struct ParameterModelUpdate
{
    std::shared_ptr<ParameterModelBase> parameter;
    bool updateControl = false;
};

} // namespace kvex::sevo::model
