/*
 * Checks a relative path by its text alone, without asking the file system, so symbolic links are
 * not looked at.
 */
#include "base/SafePath.h"

namespace tovrin {

// `why` may be null and is written only on failure.
bool SafePath::isSafe(std::string_view path, std::string* why)
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.empty())
        return fail("empty path");
    if (path.size() > kMaxLength)
        return fail("path too long");
    if (path.front() == '/')
        return fail("absolute path");
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return fail("path with a backslash or NUL");
    std::size_t start = 0;
    // `<=` gives a trailing slash one more pass: for "a/" `start` reaches 2, the size, and the
    // empty last part is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return fail("path with an empty, \".\" or \"..\" part");
        start = end + 1;
    }
    return true;
}

} // namespace tovrin
