#pragma once

#include "application/ui/toolkit/DialogOptions.h"

namespace kvex::sevo::test
{

// The options the root view passes to the canned dialog types that read them.
void fillOptions(int type, ui::DialogOptions& options);

} // namespace kvex::sevo::test
