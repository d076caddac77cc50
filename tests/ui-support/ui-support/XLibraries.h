#pragma once

namespace kvex::sevo::test
{

// JUCE opens the X libraries with dlopen and closes them again at exit. Kept loaded, the leak
// checker (asan builds) can name them, and this object's suppressions match the allocations Xlib
// never frees. Both test mains call it first.
void keepXLibrariesLoaded();

} // namespace kvex::sevo::test
