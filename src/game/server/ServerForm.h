#pragma once
// The form post that the version check and the log upload share: the fields
// in the order they were added, posted URL-encoded to one of the game's server
// endpoints. The request runs off the frame thread; its answer comes in a later
// frame. The endpoint is the configured server address followed by the fixed
// path; without a configured address the bare path goes to the server the
// application started (see ServerHttp). The HTTP status is not looked at: an
// error page's body is an answer like any other.

#include "platform/services/HttpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {
struct Settings;
}

namespace tovrin::game {

class ServerForm {
public:
    // The answer's body, or nothing when no answer came (no HTTP client, no
    // connection, a time-out, an answer over the size limit).
    using Answer = std::function<void(std::optional<std::string>)>;

    // The address of an endpoint path on the game's server (`settings` may be
    // null: the bare path).
    static std::string address(const Settings* settings, std::string_view path);
    // Adds "URL" = the endpoint's address to `map` and posts it; `answer` is
    // called in a later frame unless the handle is dropped first. Without an
    // HTTP client the handle is empty and `answer(nothing)` is called at once.
    [[nodiscard]] static HttpRequestHandle post(
        HttpClient* http, const Settings* settings, FormPost map, std::string_view path, Answer answer);
};

} // namespace tovrin::game
