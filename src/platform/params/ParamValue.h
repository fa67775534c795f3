#pragma once
// A game parameter's value: a 32-bit integer, a boolean or a text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tovrin {

enum class ParamType { Int, Bool, String };

using ParamValue = std::variant<std::int32_t, bool, std::string>;

std::string_view paramTypeName(ParamType type);
ParamType paramTypeOf(const ParamValue& value);
// The value as a player or a log would read it: 12, true, text.
std::string paramValueText(const ParamValue& value);

} // namespace tovrin
