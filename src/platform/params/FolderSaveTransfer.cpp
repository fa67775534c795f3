/*
 * Hands save files over through a plain folder. An export asks exportPath for a free name there,
 * and once the file is written deliver only reports where it lies. An import takes the newest
 * matching save from the same folder, without showing a file picker. defaultFolder finds a
 * download folder from the environment and the user's folders file.
 */
#include "platform/params/FolderSaveTransfer.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace tovrin {

namespace fs = std::filesystem;

namespace {

// The folder the user's folders file gives for `key`, with $HOME expanded.
std::optional<fs::path> userDir(const fs::path& home, const std::string& key)
{
    fs::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/')
        config = c;
    else
        config = home / ".config";
    std::ifstream file(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        // The "=" keeps a longer key with the same beginning from matching. The first matching
        // line decides, even when its value is unusable.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Downloads" leaves "/Downloads"; relative_path drops its root, since joining an
        // absolute path would replace home.
        if (value.rfind("$HOME", 0) == 0)
            return home / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/')
            return fs::path(value);
        return std::nullopt;
    }
    return std::nullopt;
}

// The folder as the player reads it: the home folder as "~".
std::string shown(const fs::path& path)
{
    std::string text = path.string();
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        std::string prefix = fs::path(home).string();
        // The added "/" keeps /home/ann from matching /home/anna; the home folder itself is shown
        // in full.
        if (text.rfind(prefix + "/", 0) == 0)
            return "~" + text.substr(prefix.size());
    }
    return text;
}

bool isTransferName(const std::string& name)
{
    constexpr std::string_view start = "tovrin-save", end = ".sqlite";
    // The length test comes first: it keeps the subtraction below from wrapping on short names.
    return name.size() >= start.size() + end.size() && name.rfind(start, 0) == 0
        && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

} // namespace

FolderSaveTransfer::FolderSaveTransfer(fs::path folder)
    : m_folder(std::move(folder))
{ }

std::optional<fs::path> FolderSaveTransfer::defaultFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return std::nullopt;
    fs::path homePath(home);
    std::error_code ec;
    if (auto named = userDir(homePath, "XDG_DOWNLOAD_DIR"); named && fs::is_directory(*named, ec))
        return named;
    if (fs::is_directory(homePath / "Downloads", ec))
        return homePath / "Downloads";
    return homePath;
}

fs::path FolderSaveTransfer::exportPath(const std::string& name, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (!fs::is_directory(m_folder, ec)) {
        problem
            = "cannot create the folder " + m_folder.string() + (ec ? ": " + ec.message() : std::string());
        return {};
    }
    fs::path stem = fs::path(name).stem(), extension = fs::path(name).extension();
    fs::path target = m_folder / name;
    // With tovrin-save.sqlite taken, tries "tovrin-save (2).sqlite" and so on up to (999).
    // isTransferName accepts these names too, so choose finds them.
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = m_folder / (stem.string() + " (" + std::to_string(n) + ")" + extension.string());
    if (fs::exists(target, ec)) {
        problem = "too many saves in " + m_folder.string();
        return {};
    }
    return target;
}

// Copies nothing: the file already lies in its final place.
bool FolderSaveTransfer::deliver(const fs::path& file, std::string& where, std::string&)
{
    where = shown(file.parent_path()) + "/\n" + file.filename().string();
    return true;
}

// Calls `chosen` once, before returning. A missing or unreadable folder ends up like an empty one,
// with the message.
void FolderSaveTransfer::choose(Chosen chosen)
{
    std::error_code ec;
    fs::path newest;
    fs::file_time_type newestTime {};
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTransferName(it->path().filename().string()) || !it->is_regular_file(ec))
            continue;
        auto time = it->last_write_time(ec);
        // A file whose time cannot be read is skipped; the next increment resets ec, so the walk
        // goes on. On equal times the first one met stays.
        if (!ec && (newest.empty() || time > newestTime)) {
            newest = it->path();
            newestTime = time;
        }
    }
    if (newest.empty()) {
        chosen({ {}, {}, shown(m_folder) + "/ に tovrin-save.sqlite を置いてください。" });
        return;
    }
    chosen({ newest, newest.filename().string(), {} });
}

} // namespace tovrin
