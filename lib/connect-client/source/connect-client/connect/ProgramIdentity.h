#pragma once

#include <string>

namespace kvex::connect
{

// The program this library serves: the company folder every per-user file of the program lives
// under, and the program's own folder beneath it. The program gives both to the library's build
// (it must not include the program); see lib/connect-client/CMakeLists.txt.
struct ProgramIdentity
{
    std::string companyName;
    std::string applicationName;
};

const ProgramIdentity& programIdentity();

} // namespace kvex::connect
