#pragma once

#include <filesystem>

namespace kvex::connect
{

// The company folder every per-user file of the program lives under.
inline constexpr const char* companyName = "Corvane Zuverazediz";

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is known.
std::filesystem::path configHome();

} // namespace kvex::connect
