/*
 * Reads the story number at the front of a record's storyId and gives nothing unless it is plain
 * digits.
 */
#include "game/state/Omoides.h"

#include <algorithm>
#include <charconv>

namespace tovrin::game {

std::optional<std::int32_t> Omoides::storyNumber() const
{
    std::string_view digits(storyId);
    digits = digits.substr(0, digits.find('_'));
    // all_of() is true for an empty range, so a text such as "_x" needs the separate empty test.
    if (digits.empty()
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits alone can still be too large: "2147483648" does not fit and gives nothing.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace tovrin::game
