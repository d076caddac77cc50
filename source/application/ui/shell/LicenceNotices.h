#pragma once

#include "catalog/BuiltInTextTable.h"

namespace kvex::sevo::ui
{

using model::BuiltInTextTable;

// The Licensing window's notices (one text): written at build time by tools/licences from the
// copyright files of the Debian packages the editor is built from (resources/licences).
extern const BuiltInTextTable licenceNotices;

} // namespace kvex::sevo::ui
