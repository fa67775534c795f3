#pragma once
// Percent-encoding of RFC 3986: every byte outside the unreserved characters
// (A-Z a-z 0-9 - . _ ~) becomes %XX with upper-case hex digits, so UTF-8 text
// is encoded byte by byte. Used for form bodies, mailto links and the paths of
// downloads; decoding reads request paths and form fields.

#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

class PercentEncoding {
public:
    // Encodes `text`; the characters of `keep` are left as they are too ("/"
    // for the parts of a path).
    static std::string encode(std::string_view text, std::string_view keep = {});
    static void append(std::string& out, std::string_view text, std::string_view keep = {});
    // Decodes %XX escapes (either case), and "+" as a space when `plusIsSpace`
    // (form fields); nothing when an escape is broken.
    static std::optional<std::string> decode(std::string_view text, bool plusIsSpace);
};

} // namespace tovrin
