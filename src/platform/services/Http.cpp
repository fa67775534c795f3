#include "platform/services/Http.h"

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

namespace {

void appendEncoded(std::string& out, std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

} // namespace

std::string encodeFormBody(const FormPost& form)
{
    std::string body;
    for (const auto& [key, value] : form.fields()) {
        if (key == FormPost::kUrlField) {
            continue;
        }
        if (!body.empty()) {
            body += '&';
        }
        appendEncoded(body, key);
        body += '=';
        appendEncoded(body, value);
    }
    return body;
}

} // namespace tovrin
