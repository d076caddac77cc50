#pragma once

#include <filesystem>

namespace kvex::connect
{

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is known.
std::filesystem::path configHome();

} // namespace kvex::connect
