/*
 * Maps a parameter's value to its type, tag and display text, and a tag back to its type.
 */
#include "platform/params/ParamValue.h"

namespace tovrin {

std::string_view paramTypeName(ParamType type)
{
    switch (type) {
    case ParamType::Int:
        return "integer";
    case ParamType::Bool:
        return "boolean";
    case ParamType::String:
        return "string";
    }
    return "?";
}

std::string_view paramTypeTag(ParamType type)
{
    // SaveStore::write() binds data() without a length, so these must stay null-terminated
    // literals, and the table's CHECK must accept them.
    switch (type) {
    case ParamType::Int:
        return "int";
    case ParamType::Bool:
        return "bool";
    case ParamType::String:
        return "string";
    }
    return "?";
}

std::optional<ParamType> paramTypeFromTag(std::string_view tag)
{
    // Searching paramTypeTag() keeps both directions in step; a type left out of this list could
    // be written but not read back.
    for (auto type : { ParamType::Int, ParamType::Bool, ParamType::String })
        if (paramTypeTag(type) == tag)
            return type;
    return std::nullopt;
}

ParamType paramTypeOf(const ParamValue& value)
{
    // The indices follow the order of alternatives in ParamValue, so reordering the variant
    // changes the result.
    switch (value.index()) {
    case 0:
        return ParamType::Int;
    case 1:
        return ParamType::Bool;
    default:
        return ParamType::String;
    }
}

std::string paramValueText(const ParamValue& value)
{
    if (auto* i = std::get_if<std::int32_t>(&value))
        return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    return std::get<std::string>(value);
}

} // namespace tovrin
