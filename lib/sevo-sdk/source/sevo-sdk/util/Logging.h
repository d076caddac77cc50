#pragma once

#include <spdlog/spdlog.h>

// Logs through the default logger with the source file, the line and a qualified function name
// given by the caller (the compiler's own name lacks the namespaces).
#define SEVO_LOG(level, function, ...)                                                                       \
    spdlog::default_logger_raw()->log(spdlog::source_loc{__FILE__, __LINE__, function}, level, __VA_ARGS__)
