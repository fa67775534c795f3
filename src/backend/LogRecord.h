#pragma once
// One uploaded log message as the server keeps it, and the clean-up every message
// gets before it is queued: invalid UTF-8 and NUL bytes become U+FFFD (so both
// databases accept every row), and an over-long message is cut on a character
// boundary and marked.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin {

struct LogRecord {
    std::int64_t id = 0; // set by the store
    std::string receivedAt; // UTC, "2026-12-24T05:00:00.123Z"
    std::string address; // the client's IP address
    std::string message;
    bool truncated = false;
};

// The marker put at the end of a message that was cut.
inline constexpr std::string_view kTruncatedMarker = "\u2026[truncated]";

struct PreparedLogText {
    std::string text;
    bool truncated = false;
};

// Cleans `raw` and cuts it so that text and marker together fit in `maxBytes`.
PreparedLogText prepareLogText(std::string_view raw, std::size_t maxBytes);

// The current UTC time in the form of LogRecord::receivedAt.
std::string utcTimestampNow();

} // namespace tovrin
