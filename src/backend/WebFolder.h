#pragma once
// The web build that tovrin-server serves beside its endpoints (the `[web]`
// folder): scanned once at start like the data set, so only files found then
// are served and no request path can leave the folder. Each answer has its
// MIME type (application/wasm for the module), an ETag from the file's
// SHA-256 with 304 for a client that has it, the precompressed copy
// (NAME.br, NAME.gz) the client accepts, and "Cache-Control: no-cache":
// browsers keep the files but ask each time, so a new build replaces the old
// one at the next start.

#include "backend/DataFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

struct ServerResponse;

class WebFolder {
public:
    static std::optional<WebFolder> scan(const std::filesystem::path& root, std::string& error);

    std::size_t fileCount() const { return m_files.files().size(); }
    // Answers a GET of `path` (decoded, from "/"; "/" and folders give their
    // index.html). False when the folder has no such file.
    bool answer(std::string_view path, std::string_view acceptEncoding, std::string_view ifNoneMatch,
        ServerResponse& response) const;

    static std::string contentType(std::string_view path);

private:
    explicit WebFolder(DataFolder files)
        : m_files(std::move(files))
    { }
    DataFolder m_files;
};

} // namespace tovrin
