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
};

} // namespace tovrin
