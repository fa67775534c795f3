/*
 * Splits a body at each "&", decodes name and value separately and keeps the fields in order of
 * arrival.
 */
#include "backend/FormBody.h"

#include "base/PercentEncoding.h"

#include <algorithm>

namespace tovrin {

std::optional<FormBody::Fields> FormBody::parse(std::string_view body)
{
    Fields fields;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view pair = body.substr(start, end - start);
        // After the last pair this is size + 1, which ends the loop.
        start = end + 1;
        if (pair.empty())
            continue;
        std::size_t equals = pair.find('=');
        // Splitting comes before decoding, so an encoded "=" stays data. "a=b=c" gives the value
        // "b=c", a bare "a" an empty one.
        auto key = PercentEncoding::decode(pair.substr(0, equals), true);
        auto value = PercentEncoding::decode(
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        if (!key || !value)
            return std::nullopt;
        // Names are compared decoded: "a" and "%61" are the same field.
        bool seen
            = std::any_of(fields.begin(), fields.end(), [&](auto& field) { return field.first == *key; });
        if (!seen)
            fields.emplace_back(std::move(*key), std::move(*value));
    }
    return fields;
}

} // namespace tovrin
