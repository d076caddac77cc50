#pragma once

// The log capture under the names some test areas use.
#include "common/LogCapture.h"

namespace testsupport
{

using LogRecord = kvex::test::LogRecord;
using LogCapture = kvex::test::LogCapture;

} // namespace testsupport
