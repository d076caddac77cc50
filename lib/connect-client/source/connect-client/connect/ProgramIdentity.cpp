/*
 * Builds the identity once, on first use, from two build-time macros.
 */
#include "connect-client/connect/ProgramIdentity.h"

namespace kvex::connect
{

const ProgramIdentity& programIdentity()
{
    static const ProgramIdentity identity{SEVO_COMPANY_NAME, SEVO_APPLICATION_NAME};
    return identity;
}

} // namespace kvex::connect
