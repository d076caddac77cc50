/*
 * Loads the X client libraries so that they stay mapped until the process ends, and gives
 * LeakSanitizer the patterns that match them.
 */
#include "ui-support/XLibraries.h"

#include <dlfcn.h>

#include <initializer_list>

namespace kvex::sevo::test
{

void keepXLibrariesLoaded()
{
    // RTLD_NODELETE keeps a library mapped through any later dlclose, so the handles are not
    // needed; one that fails to load is passed over.
    for (const char* library : {"libX11.so.6", "libXext.so.6", "libXrandr.so.2", "libXcursor.so.1",
                                "libXinerama.so.1", "libXrender.so.1", "libxcb.so.1"})
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
}

} // namespace kvex::sevo::test

// Read by LeakSanitizer at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libxcb.so\nleak:libXext.so\nleak:libXrandr.so\nleak:libXcursor.so\n"
           "leak:libXinerama.so\nleak:libXrender.so\n";
}
