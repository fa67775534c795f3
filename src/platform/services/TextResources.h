#pragma once
// The app's text resources by name ("Riyoukiyaku", "Credit"): the files
// texts/<name>.txt of the data set, read when asked for.

#include <filesystem>
#include <optional>
#include <string>

namespace tovrin {

class TextResources {
public:
    explicit TextResources(std::filesystem::path folder)
        : m_folder(std::move(folder))
    { }
    // The text, or nothing when there is no such resource (or it cannot be read).
    std::optional<std::string> load(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_folder; }
    // Another data set's folder (a data update).
    void setFolder(std::filesystem::path folder) { m_folder = std::move(folder); }

private:
    std::filesystem::path m_folder;
};

} // namespace tovrin
