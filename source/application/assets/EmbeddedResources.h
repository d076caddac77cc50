#pragma once

#include "application/assets/ResourceList.h"

namespace kvex::sevo::ui
{

/// The program's embedded resource table as a ResourceList.
class EmbeddedResources final : public ResourceList
{
public:
    int count() const override;
    const char* nameAt(int index) const override;
    ResourceView find(const char* name) const override;
};

} // namespace kvex::sevo::ui
