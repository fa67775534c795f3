#pragma once
// A game parameter's value: a 32-bit integer, a boolean or a text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrin {

enum class ParamType { Int, Bool, String };

using ParamValue = std::variant<std::int32_t, bool, std::string>;

// The type as messages name it: integer, boolean, string.
std::string_view paramTypeName(ParamType type);
// The type's word in the data set's tables and in the save: int, bool, string.
std::string_view paramTypeTag(ParamType type);
// The type a word of paramTypeTag() names; nothing for any other word.
std::optional<ParamType> paramTypeFromTag(std::string_view tag);
ParamType paramTypeOf(const ParamValue& value);
// The value as a player or a log would read it: 12, true, text.
std::string paramValueText(const ParamValue& value);

} // namespace tovrin
