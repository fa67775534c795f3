#pragma once
// What the game's HTTP client sends and gets back (see HttpClient): form posts
// for the version check and the log upload, and the result of a request. A
// body is returned as text whatever the HTTP status; only a failure to get a
// complete answer (no connection, name resolution, transfer error, time-out,
// an answer over its limit) is a network failure.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin {

// An ordered list of form fields. The pseudo-field "URL" names the address the
// form is posted to and is never sent; every other field is sent in the order added.
class FormPost {
public:
    static constexpr std::string_view kUrlField = "URL";

    FormPost& add(std::string key, std::string value)
    {
        m_fields.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return m_fields; }
    // The value of the last "URL" entry, or the empty text.
    std::string url() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

enum class HttpOutcome {
    Answered, // a complete answer arrived, whatever its status
    NetworkFailure, // no answer: connection refused, name not found, transfer broken, bad address
    TimedOut, // no complete answer within the time-out
    TooLarge, // the answer was (or announced itself) longer than the request's limit
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::NetworkFailure;
    long status = 0; // the HTTP status when answered
    std::string body;
    std::string error; // what failed, when not answered
    bool answered() const { return outcome == HttpOutcome::Answered; }
    // A time-out counts as a network failure for callers that only tell the two apart.
    bool networkFailure() const { return outcome != HttpOutcome::Answered; }
};

// Encodes fields as an application/x-www-form-urlencoded body: every byte but
// the unreserved characters (A-Z a-z 0-9 - . _ ~) as %XX, so UTF-8 text passes whole.
std::string encodeFormBody(const FormPost& form);

} // namespace tovrin
