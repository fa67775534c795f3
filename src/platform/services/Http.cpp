/*
 * Turns a form into the address it is posted to and the encoded body that is sent there.
 */
#include "platform/services/Http.h"

#include "base/PercentEncoding.h"

namespace tovrin {

std::string FormPost::url() const
{
    std::string out;
    for (const auto& [key, value] : m_fields) {
        if (key == kUrlField) {
            out = value;
        }
    }
    return out;
}

std::string encodeFormBody(const FormPost& form)
{
    std::string body;
    for (const auto& [key, value] : form.fields()) {
        if (key == FormPost::kUrlField) {
            continue;
        }
        // Tests the body, not the position, so a skipped "URL" in front leaves no leading '&'.
        if (!body.empty()) {
            body += '&';
        }
        PercentEncoding::append(body, key);
        body += '=';
        PercentEncoding::append(body, value);
    }
    return body;
}

} // namespace tovrin
