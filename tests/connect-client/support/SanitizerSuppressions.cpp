// Sanitizer reports from inside cpprest (an uninstrumented shared library), read by the runtimes
// at start-up in place of a suppressions file. Nothing of our own code is named here.
//
// Leaks: cpprest keeps task and stream-buffer chains of connections still open at exit; a reply
// continuation of a request the client abandoned is created from cpprest's task header
// (pplxtasks.h, instantiated in our test binary) and may still be pending when the process exits.
// Races: the library frees its connection contexts after reference counts that it drops with
// atomics ThreadSanitizer cannot see, inside the library and its boost::asio.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcpprest.so\n"
           "leak:pplx::details::\n"
           "leak:Concurrency::streams::\n"
           "leak:pplxtasks.h\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "race:libcpprest.so\n"
           "race:boost::asio::\n";
}
