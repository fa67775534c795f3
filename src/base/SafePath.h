#pragma once
// The rule for a relative path that names a file inside a folder, as a data
// manifest, a download or a request gives it: not empty, at most 1024 bytes,
// not absolute, no backslash or NUL, and no empty, "." or ".." part. A path
// that passes cannot leave the folder it is joined to.

#include <string>
#include <string_view>

namespace tovrin {

class SafePath {
public:
    static constexpr std::size_t kMaxLength = 1024;
    // `why` (when given) says what is wrong with a path that fails.
    static bool isSafe(std::string_view path, std::string* why = nullptr);
};

} // namespace tovrin
