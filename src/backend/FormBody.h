#pragma once
// The fields of an application/x-www-form-urlencoded body, as the game posts
// its logs and version checks ("+" is a space); the first of repeated names
// wins. Nothing when the encoding is broken.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin {

class FormBody {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    static std::optional<Fields> parse(std::string_view body);
    // Decodes %XX escapes (and "+" as a space when `plusIsSpace`); nothing when
    // an escape is broken.
    static std::optional<std::string> decode(std::string_view text, bool plusIsSpace);
};

} // namespace tovrin
