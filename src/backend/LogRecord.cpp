/*
 * Cleans uploaded log text and formats the receipt time. prepareLogText walks the raw bytes once:
 * validSequence says how many bytes form a character at the current position, and a zero makes the
 * loop emit a replacement and move on. While copying, it remembers the last point where the marker
 * would still fit, so cutting needs no second pass.
 */
#include "backend/LogRecord.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tovrin {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t validSequence(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c == 0) {
        return 0;
    }
    if (c < 0x80) {
        return 1;
    }
    std::size_t length;
    // Only the second byte has a narrower range for some lead bytes: E0 80 would begin an overlong
    // form, and ED A0 would begin the surrogate U+D800.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) {
            low = 0xA0;
        } else if (c == 0xED) {
            high = 0x9F;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) {
            low = 0x90;
        } else if (c == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // Checked before the following bytes are read, because the text may end in the middle of a
    // character.
    if (i + length > text.size()) {
        return 0;
    }
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

PreparedLogText prepareLogText(std::string_view raw, std::size_t maxBytes)
{
    PreparedLogText out;
    out.text.reserve(std::min(raw.size(), maxBytes));
    const std::size_t keepLimit = maxBytes > kTruncatedMarker.size() ? maxBytes - kTruncatedMarker.size() : 0;
    // Characters are appended whole; once the text would pass the cap, it is cut
    // at the last character that leaves room for the marker.
    std::size_t cutAt = std::string::npos;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t length = validSequence(raw, i);
        std::string_view piece = length ? raw.substr(i, length) : kReplacement;
        // A bad sequence costs one byte, so E2 82 at the end of the text becomes two replacements.
        i += length ? length : 1;
        // With maxBytes 100 and the 14-byte marker, keepLimit is 86. For 101 ASCII letters cutAt
        // becomes 86, the last letter passes the cap, and 86 + 14 gives exactly 100.
        if (cutAt == std::string::npos && out.text.size() + piece.size() > keepLimit) {
            cutAt = out.text.size();
        }
        if (out.text.size() + piece.size() > maxBytes) {
            out.text.resize(cutAt);
            out.text += kTruncatedMarker;
            out.truncated = true;
            return out;
        }
        out.text += piece;
    }
    return out;
}

std::string utcTimestampNow()
{
    auto now = std::chrono::system_clock::now();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    return buffer;
}

} // namespace tovrin
