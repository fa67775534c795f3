/*
 * Answers web requests from a set of files listed once by scan(). answer() maps the request path
 * to a listed file, picks a compressed copy if one exists and the client accepts it, then fills in
 * the headers and either a 304 or the file to send. The response is touched only once a file has
 * been resolved, so a false return leaves it as it was for the caller.
 */
#include "backend/WebFolder.h"

#include "backend/RequestRouter.h"

#include <algorithm>
#include <cctype>

namespace tovrin {

namespace {

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether an Accept-Encoding header allows `coding` (a q of 0 refuses it).
bool accepts(std::string_view header, std::string_view coding)
{
    // Coding names are case-insensitive, so the header is lowered and `coding` must be given in
    // lower case. The lambda takes an unsigned char because tolower is undefined for negative
    // values.
    std::string lower(header);
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t at = 0;
    while (at < lower.size()) {
        std::size_t end = lower.find(',', at);
        std::string_view part
            = std::string_view(lower).substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? lower.size() : end + 1;
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        // Cuts the name off at its parameters: "gzip;q=0" gives "gzip", whose q of 0 then refuses
        // it. Without a q the coding is accepted.
        std::string_view name = part.substr(0, part.find_first_of("; "));
        if (name != coding && name != "*")
            continue;
        auto q = part.find("q=");
        if (q != std::string::npos && std::strtod(std::string(part.substr(q + 2)).c_str(), nullptr) <= 0)
            return false;
        return true;
    }
    return false;
}

bool matches(std::string_view ifNoneMatch, const std::string& etag)
{
    if (ifNoneMatch == "*")
        return true;
    // A substring search also copes with a list of tags and with the W/ prefix. The quotes within
    // `etag` prevent partial hits: "abc" in quotes is not found in "abc-br" in quotes.
    return ifNoneMatch.find(etag) != std::string_view::npos;
}

} // namespace

std::optional<WebFolder> WebFolder::scan(const std::filesystem::path& root, std::string& error)
{
    auto files = DataFolder::scan(root, "web", error);
    if (!files)
        return std::nullopt;
    return WebFolder(std::move(*files));
}

std::string WebFolder::contentType(std::string_view path)
{
    struct Type {
        std::string_view extension;
        std::string_view mime;
    };
    static constexpr Type types[] = {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".wasm", "application/wasm" },
        { ".webmanifest", "application/manifest+json" },
        { ".json", "application/json" },
        { ".png", "image/png" },
        { ".webp", "image/webp" },
        { ".svg", "image/svg+xml" },
        { ".woff2", "font/woff2" },
        { ".txt", "text/plain; charset=utf-8" },
    };
    // The match is case-sensitive, so a name ending in ".PNG" gets the fallback type.
    for (const auto& type : types)
        if (endsWith(path, type.extension))
            return std::string(type.mime);
    return "application/octet-stream";
}

bool WebFolder::answer(std::string_view path, std::string_view acceptEncoding, std::string_view ifNoneMatch,
    ServerResponse& response) const
{
    if (path.empty() || path.front() != '/')
        return false;
    std::string relative(path.substr(1));
    if (relative.empty() || relative.back() == '/')
        relative += "index.html";
    // The compressed copies are served for their originals, never by name.
    if (endsWith(relative, ".br") || endsWith(relative, ".gz") || relative.find("/.") != std::string::npos
        || relative.front() == '.')
        return false;
    const DataFileEntry* plain = m_files.entry(relative);
    if (!plain)
        return false;
    const DataFileEntry* chosen = plain;
    std::string coding;
    // The order is the preference: br wins when both copies exist and are accepted, whatever their
    // q values.
    for (std::string_view candidate : { "br", "gzip" }) {
        std::string name = relative + (candidate == "br" ? ".br" : ".gz");
        if (const DataFileEntry* packed = m_files.entry(name); packed && accepts(acceptEncoding, candidate)) {
            chosen = packed;
            coding = candidate;
            break;
        }
    }
    std::string why;
    auto file = m_files.resolve(chosen->path, why);
    if (!file)
        return false;
    // The hash is that of the original even for a compressed copy, so the coding is added to give
    // each form its own tag. A gzip copy's tag ends in "-gzip".
    std::string etag = "\"" + plain->sha256.substr(0, 20) + (coding.empty() ? "" : "-" + coding) + "\"";
    // Taken from the requested name, not the chosen copy: app.js.br goes out as JavaScript, with
    // Content-Encoding telling how it is packed.
    response.contentType = contentType(relative);
    response.headers.emplace_back("ETag", etag);
    response.headers.emplace_back("Cache-Control", "no-cache");
    response.headers.emplace_back("Vary", "Accept-Encoding");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Lets a page register this worker for the whole site rather than just the folder of the
    // script.
    if (relative == "sw.js")
        response.headers.emplace_back("Service-Worker-Allowed", "/");
    if (matches(ifNoneMatch, etag)) {
        response.status = 304;
        response.body.clear();
        return true;
    }
    if (!coding.empty())
        response.headers.emplace_back("Content-Encoding", coding);
    response.status = 200;
    response.file = *file;
    return true;
}

} // namespace tovrin
