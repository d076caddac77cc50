#pragma once

#include <stdexcept>

namespace kvex::keychain
{

// A credential-store operation failed; the text names the operation and the store's reason.
class error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace kvex::keychain
