/*
 * Passes the ResourceList calls on to the program's linked-in resource table.
 */
#include "application/assets/EmbeddedResources.h"

#include "resources/ResourceTable.h"

namespace kvex::sevo::ui
{

int EmbeddedResources::count() const
{
    return resources::resourceCount;
}

const char* EmbeddedResources::nameAt(int index) const
{
    // Null for an index out of range, instead of a read beyond the table.
    return index >= 0 && index < resources::resourceCount ? resources::resourceNames[index] : nullptr;
}

ResourceView EmbeddedResources::find(const char* name) const
{
    ResourceView view;
    view.data = resources::findResource(name, view.size);
    return view;
}

} // namespace kvex::sevo::ui
