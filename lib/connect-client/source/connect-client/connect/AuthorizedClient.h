#pragma once

#include <cpprest/http_client.h>

namespace kvex::connect
{

// A base address and a client configuration that adds "Authorization: Bearer <token>".
struct AuthorizedClient
{
    web::uri baseUri;
    web::http::client::http_client_config config;
};

} // namespace kvex::connect
