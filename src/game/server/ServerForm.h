#pragma once
// The form post that the version check and the log upload share: the fields
// in the order they were added, posted URL-encoded to one of the game's server
// endpoints and waited for on the calling (main) thread. The endpoint is the
// configured server address followed by the fixed path; without a configured
// address the bare path goes to the server the application started (see
// ServerHttp). The HTTP status is not looked at: an error page's body is an
// answer like any other.

#include "platform/services/Http.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovrin {
struct Services;
}

namespace tovrin::game {

class ServerForm {
public:
    // The address of an endpoint path on the game's server.
    static std::string address(const Services& services, std::string_view path);
    // Adds "URL" = the endpoint's address to `map` and posts it. Nothing when
    // no answer came (no HTTP client, no connection, a time-out).
    static std::optional<std::string> post(const Services& services, FormPost map, std::string_view path);
};

} // namespace tovrin::game
