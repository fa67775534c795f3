/*
 * Walks a folder once and records each accepted file in the same pass in the entry list, the path
 * index and the JSON manifest. Later requests are matched against that index before the disk is
 * consulted, so a file added after the scan stays unknown, while one removed since is noticed at
 * the request. The containment test compares path components, so both the scan and the request
 * resolve links before they use it.
 */
#include "backend/DataFolder.h"

#include "base/Hex.h"
#include "base/SafePath.h"
#include "base/Sha256.h"
#include "platform/params/ParamDeclarations.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tovrin {

namespace {

std::optional<std::string> sha256OfFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The same SHA-256 as the game's check of what it downloads (and no libcrypto in the game).
    Sha256 digest;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and fails the stream, yet its bytes count: a file
        // of 70000 bytes gives 65536, then 4464.
        digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    // The loop also ends on a read error; only end-of-file shows that the whole file was hashed.
    if (!in.eof()) {
        return std::nullopt;
    }
    auto bytes = digest.finish();
    return Hex::lower(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

// Compares whole components, not text: with root /srv/data, /srv/data/a passes (4 parts against
// 3), while /srv/database and the root itself fail on the count.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& candidate)
{
    auto rootEnd = std::distance(root.begin(), root.end());
    if (std::distance(candidate.begin(), candidate.end()) <= rootEnd) {
        return false;
    }
    return std::equal(root.begin(), root.end(), candidate.begin());
}

} // namespace

std::optional<DataFolder> DataFolder::scan(
    const std::filesystem::path& root, const std::string& dataVersion, std::string& error)
{
    DataFolder folder;
    nlohmann::json files = nlohmann::json::array();
    if (!root.empty()) {
        std::error_code ec;
        folder.m_root = std::filesystem::canonical(root, ec);
        if (ec || !std::filesystem::is_directory(folder.m_root)) {
            error = root.string() + ": not a readable folder";
            return std::nullopt;
        }
        std::vector<std::filesystem::path> found;
        // increment(ec) puts a failure in ec instead of throwing. That ends the loop, and the
        // check after it makes the scan fail rather than give a short manifest.
        for (auto it = std::filesystem::recursive_directory_iterator(folder.m_root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code entryError;
            // Symbolic links are followed only when they end inside the folder.
            auto real = std::filesystem::canonical(it->path(), entryError);
            if (entryError || !isInside(folder.m_root, real) || !std::filesystem::is_regular_file(real)) {
                continue;
            }
            // The path as found is kept, not the link's target, so a linked file is listed under
            // its name in this folder.
            found.push_back(it->path());
        }
        if (ec) {
            error = root.string() + ": " + ec.message();
            return std::nullopt;
        }
        // Directory order is unspecified; sorting keeps the manifest's order the same for the same
        // files.
        std::sort(found.begin(), found.end());
        for (const auto& path : found) {
            DataFileEntry entry;
            entry.path = std::filesystem::relative(path, folder.m_root).generic_string();
            std::string why;
            // resolve() would refuse such a name, so it is not listed either.
            if (!SafePath::isSafe(entry.path, &why)) {
                continue;
            }
            auto digest = sha256OfFile(path);
            if (!digest) {
                error = path.string() + ": cannot be read";
                return std::nullopt;
            }
            entry.sha256 = *digest;
            entry.size = std::filesystem::file_size(path);
            // The size before push_back is the new entry's position. Positions, unlike pointers,
            // stay valid while the vector grows.
            folder.m_index.emplace(entry.path, folder.m_files.size());
            files.push_back({ { "path", entry.path }, { "size", entry.size }, { "sha256", entry.sha256 },
                { "version", dataVersion } });
            folder.m_files.push_back(std::move(entry));
        }
    }
    nlohmann::json manifest = { { "dataVersion", dataVersion }, { "files", files } };
    folder.m_manifestJson = manifest.dump(1) + "\n";
    return folder;
}

std::string DataFolder::declaredVersion(const std::filesystem::path& root)
{
    if (root.empty())
        return {};
    // The game's own reader of the tables: the server sees the version the game will load.
    return ParamDeclarations::loadDataSet(root).version();
}

const DataFileEntry* DataFolder::entry(std::string_view requestPath) const
{
    auto it = m_index.find(std::string(requestPath));
    // Points into m_files, so it lasts no longer than this DataFolder.
    return it == m_index.end() ? nullptr : &m_files[it->second];
}

std::optional<std::filesystem::path> DataFolder::resolve(std::string_view requestPath, std::string& why) const
{
    if (!SafePath::isSafe(requestPath, &why)) {
        return std::nullopt;
    }
    if (!entry(requestPath)) {
        why = "no such file";
        return std::nullopt;
    }
    // Checked again at every request: a link may have been changed since the scan.
    std::error_code ec;
    auto real = std::filesystem::canonical(m_root / std::filesystem::path(std::string(requestPath)), ec);
    if (ec || !isInside(m_root, real) || !std::filesystem::is_regular_file(real)) {
        why = "no such file";
        return std::nullopt;
    }
    return real;
}

} // namespace tovrin
