#pragma once
// The downloadable data set that GameServer serves: a folder scanned once at
// start into a manifest (each file's path, size, SHA-256 and the data version),
// and the check that turns a requested path into a file of that folder. Only
// files listed in the manifest are ever served; a path with "..", ".", an empty
// part, a backslash or a leading "/" is refused before the disk is touched, and a
// file whose real location (after symbolic links) lies outside the folder is
// neither listed nor served.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrin {

struct DataFileEntry {
    std::string path; // relative, with "/" separators
    std::uint64_t size = 0;
    std::string sha256; // lower-case hex
};

class DataFolder {
public:
    // An empty folder path gives an empty manifest. Errors name the file that could not be read.
    static std::optional<DataFolder> scan(
        const std::filesystem::path& root, const std::string& dataVersion, std::string& error);

    // The data version the data set in `root` declares ("asset_utage_ver" in
    // its params/params.tsv), empty when it declares none.
    static std::string declaredVersion(const std::filesystem::path& root);

    const std::string& manifestJson() const { return m_manifestJson; }
    const std::vector<DataFileEntry>& files() const { return m_files; }

    // The file for a request path relative to the folder, or nothing with `why` set
    // (`why` says what was wrong, for the 400/404 answer).
    std::optional<std::filesystem::path> resolve(std::string_view requestPath, std::string& why) const;
    const DataFileEntry* entry(std::string_view requestPath) const;

private:
    std::filesystem::path m_root; // canonical
    std::vector<DataFileEntry> m_files;
    std::unordered_map<std::string, std::size_t> m_index;
    std::string m_manifestJson;
};

} // namespace tovrin
