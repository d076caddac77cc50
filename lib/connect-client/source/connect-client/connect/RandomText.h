#pragma once

#include <cstddef>
#include <string>

namespace kvex::connect
{

// Characters drawn from "A"-"Z", "a"-"z" and "0"-"9" with the kernel's cryptographic random source.
std::string randomAlphanumeric(size_t length);

// The PKCE S256 code challenge of a verifier: unpadded Base64url of its SHA-256 digest.
std::string pkceChallenge(const std::string& verifier);

} // namespace kvex::connect
