/*
 * Serves data files from one folder at a time, the bundled one or a downloaded set, and keeps the
 * cache from which sets are built. A manifest is fetched and parsed, missing() lists what it still
 * needs, download() stores each checked file under files/, and commit() joins those with the
 * bundled files in a new numbered folder under sets/, which reads then use. index.json carries the
 * cached versions, the set in use and the refused versions over to the next start. Failed reads
 * and downloads both end in reportLoadError().
 */
#include "platform/services/AssetFiles.h"

#include "base/Hex.h"
#include "base/PercentEncoding.h"
#include "base/SafePath.h"
#include "base/Sha256.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tovrin {

LoadErrorHandle::LoadErrorHandle(LoadErrorHandle&& other) noexcept
    : m_files(other.m_files)
    , m_id(other.m_id)
{
    // The handle moved from gives up the registration, so only one handle can remove the handler.
    other.m_files = nullptr;
}

LoadErrorHandle& LoadErrorHandle::operator=(LoadErrorHandle&& other) noexcept
{
    if (this != &other) {
        // The handler registered through this handle so far is removed before the other's
        // registration is taken over; without the self-assignment test a handle would remove its
        // own.
        reset();
        m_files = other.m_files;
        m_id = other.m_id;
        other.m_files = nullptr;
    }
    return *this;
}

// A second call does nothing, because m_files is null after the first. The AssetFiles object must
// still exist when a handle that holds a registration is reset.
void LoadErrorHandle::reset()
{
    if (m_files)
        m_files->removeHandler(m_id);
    m_files = nullptr;
}

namespace {

constexpr int kMaxErrorsPerDelivery = 16;

std::optional<std::string> readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty string, not nullopt: copying no characters sets the fail bit of
    // out, which is not tested here.
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return out.str();
}

// Percent-encodes each part of a relative path, keeping the "/" between them.
std::string encodePath(std::string_view path)
{
    return PercentEncoding::encode(path, "/");
}

} // namespace

// An empty cache path turns downloads and data sets off, and a null http or log is allowed; the
// methods test for each. The index is read here, so a set committed in an earlier run is in use
// from the first read.
AssetFiles::AssetFiles(fs::path bundled, fs::path cache, HttpClient* http, Log* log)
    : m_bundled(std::move(bundled))
    , m_cache(std::move(cache))
    , m_http(http)
    , m_log(log)
{
    loadIndex();
}

// A variable that is set but empty counts as unset. XDG_CACHE_HOME=/x gives /x/tovrin; otherwise
// HOME=/h gives /h/.cache/tovrin; with neither there is no cache root.
std::optional<fs::path> AssetFiles::userCacheRoot()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tovrin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "tovrin";
    return std::nullopt;
}

std::optional<fs::path> AssetFiles::defaultCacheFolder()
{
    auto root = userCacheRoot();
    if (!root)
        return std::nullopt;
    return *root / "assets";
}

// ---- Load errors ------------------------------------------------------------

LoadErrorHandle AssetFiles::SetLoadErrorHandler(LoadErrorHandler handler)
{
    auto id = m_nextHandler++;
    m_handlers.emplace_back(id, std::move(handler));
    return LoadErrorHandle(this, id);
}

void AssetFiles::removeHandler(std::uint64_t id)
{
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
}

// Only the handler registered last is called; removing it brings back the one before. A failure
// reported while a handler runs is queued and delivered by the outer loop, so handlers are never
// nested and the stack does not grow with each retry.
void AssetFiles::reportLoadError(const AssetFile& file)
{
    ++m_loadErrors;
    if (m_inHandler) {
        m_pendingErrors.push_back(file);
        return;
    }
    m_inHandler = true;
    m_pendingErrors.push_back(file);
    int delivered = 0;
    while (!m_pendingErrors.empty()) {
        AssetFile next = m_pendingErrors.front();
        m_pendingErrors.erase(m_pendingErrors.begin());
        if (m_handlers.empty()) {
            if (m_log)
                m_log->error("assets: " + next.path + " could not be loaded");
            continue;
        }
        // The count covers one run of the loop: if a handler retries a file that fails at once
        // each time, it is called 16 times and the 17th failure is only logged, which lets the
        // loop end.
        if (++delivered > kMaxErrorsPerDelivery) {
            // A handler that retries at once and fails at once would go on for ever.
            if (m_log)
                m_log->error(
                    "assets: " + next.path + " failed again while its failure was handled; given up");
            continue;
        }
        LoadErrorHandler handler = m_handlers.back().second; // a copy: it may remove itself
        handler(next);
    }
    m_inHandler = false;
}

void AssetFiles::ReloadFile(const AssetFile& file)
{
    // For a file that is not a download, trying again means reading it once more: the bytes are
    // dropped, and a new failure is reported by read() itself.
    if (!file.download) {
        read(file.path);
        return;
    }
    if (m_reloads.count(file.path))
        return; // already being fetched again
    std::string path = file.path;
    auto handle = download(file, [this, path](bool) { m_reloads.erase(path); });
    // A download that fails before it starts has already run its callback, so there is nothing
    // left to erase the entry. Keeping it would make the test above turn down each later reload of
    // this path.
    if (handle.active())
        m_reloads.emplace(path, std::move(handle));
}

// ---- Files --------------------------------------------------------------------

fs::path AssetFiles::cachedFile(const std::string& path) const
{
    return m_cache / "files" / fs::path(path);
}

fs::path AssetFiles::dataFolder() const
{
    if (!m_set.folder.empty())
        return m_cache / m_set.folder;
    return m_bundled;
}

// Looks in the folder in use only, without falling back from a set to the bundled data; commit()
// puts the unlisted bundled files into each set for this reason. A path that is unsafe or names no
// regular file gives nullopt, and unlike read() this reports no load error.
std::optional<fs::path> AssetFiles::locate(const std::string& path) const
{
    if (!SafePath::isSafe(path))
        return std::nullopt;
    std::error_code ec;
    auto file = dataFolder() / fs::path(path);
    if (fs::is_regular_file(file, ec))
        return file;
    return std::nullopt;
}

std::optional<std::string> AssetFiles::read(const std::string& path)
{
    std::optional<std::string> bytes;
    if (auto where = locate(path))
        bytes = readWhole(*where);
    if (!bytes) {
        if (m_log)
            m_log->warning("assets: " + path + " cannot be read");
        AssetFile file;
        file.path = path;
        reportLoadError(file);
    }
    return bytes;
}

std::optional<std::string> AssetFiles::bundledHash(const std::string& path) const
{
    return fileHash(m_bundled / fs::path(path));
}

// Each path is hashed once and the result kept, also when the file is absent or unreadable, so a
// file changed later under the same path keeps its old answer. Sets fit this because each
// committed one gets a folder number of its own.
std::optional<std::string> AssetFiles::fileHash(const fs::path& file) const
{
    auto key = file.string();
    auto found = m_fileHashes.find(key);
    if (found != m_fileHashes.end())
        return found->second;
    std::optional<std::string> hash;
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
        if (auto bytes = readWhole(file))
            hash = sha256Hex(*bytes);
    m_fileHashes.emplace(key, hash);
    return hash;
}

// ---- Downloads --------------------------------------------------------------

std::optional<AssetManifest> AssetFiles::parseManifest(const std::string& text, std::string& error)
{
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the manifest is not a JSON object";
        return std::nullopt;
    }
    AssetManifest manifest;
    if (auto v = json.find("dataVersion"); v != json.end() && v->is_string())
        manifest.dataVersion = v->get<std::string>();
    auto files = json.find("files");
    if (files == json.end() || !files->is_array()) {
        error = "the manifest has no list \"files\"";
        return std::nullopt;
    }
    // One bad entry rejects the whole manifest, with its index in the error, so the caller never
    // works with a partial list.
    for (size_t i = 0; i < files->size(); ++i) {
        const auto& entry = (*files)[i];
        std::string where = "manifest file " + std::to_string(i);
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
            error = where + ": no text \"path\"";
            return std::nullopt;
        }
        AssetFile file;
        file.download = true;
        file.path = entry["path"].get<std::string>();
        if (!SafePath::isSafe(file.path)) {
            error = where + ": unsafe path \"" + file.path + "\"";
            return std::nullopt;
        }
        if (!entry.contains("sha256") || !entry["sha256"].is_string()
            || !Hex::isLower(entry["sha256"].get<std::string>(), 64)) {
            error = where + " (" + file.path + "): \"sha256\" is not 64 lower-case hex digits";
            return std::nullopt;
        }
        file.sha256 = entry["sha256"].get<std::string>();
        if (!entry.contains("size") || !entry["size"].is_number_unsigned()) {
            error = where + " (" + file.path + "): \"size\" is not a byte count";
            return std::nullopt;
        }
        file.size = entry["size"].get<std::uint64_t>();
        // A file without a version of its own takes the manifest's dataVersion, so a new
        // dataVersion makes its cached copy out of date even if the hash is the same.
        if (auto v = entry.find("version"); v != entry.end() && v->is_string())
            file.version = v->get<std::string>();
        else
            file.version = manifest.dataVersion;
        manifest.files.push_back(std::move(file));
    }
    return manifest;
}

// networkFailure is set where no answer came at all; a wrong status or a bad manifest leaves only
// the error text. Without an HTTP client, done runs before this call returns.
HttpRequestHandle AssetFiles::fetchManifest(ManifestDone done)
{
    if (!m_http) {
        ManifestResult result;
        result.networkFailure = true;
        result.error = "no HTTP client";
        if (done)
            done(std::move(result));
        return {};
    }
    return m_http->get(std::string(kManifestPath), [done = std::move(done)](HttpResult answer) {
        ManifestResult result;
        if (!answer.answered()) {
            result.networkFailure = true;
            result.error = answer.error;
        } else if (answer.status != 200) {
            result.error = "the manifest was answered with HTTP status " + std::to_string(answer.status);
        } else {
            result.manifest = parseManifest(answer.body, result.error);
        }
        if (done)
            done(std::move(result));
    });
}

// Version and hash must both match the index, and the file must still be there. Its bytes are not
// hashed again: store() checked them before it made the entry.
bool AssetFiles::cachedCurrent(const AssetFile& file) const
{
    auto cached = m_index.find(file.path);
    std::error_code ec;
    return cached != m_index.end() && cached->second.version == file.version
        && cached->second.sha256 == file.sha256 && fs::is_regular_file(cachedFile(file.path), ec);
}

bool AssetFiles::isCurrent(const AssetFile& file) const
{
    if (m_frontEndFiles && m_frontEndFiles(file.path))
        return true;
    if (cachedCurrent(file))
        return true;
    // The bundled copy is tried last because it may have to be hashed. Only its content counts,
    // not a version, so a listed file that equals the bundled one needs no download.
    auto hash = bundledHash(file.path);
    return hash && *hash == file.sha256;
}

std::vector<AssetFile> AssetFiles::missing(const AssetManifest& manifest) const
{
    std::vector<AssetFile> out;
    for (const auto& file : manifest.files)
        if (!isCurrent(file))
            out.push_back(file);
    return out;
}

HttpRequestHandle AssetFiles::download(
    const AssetFile& file, DownloadDone done, HttpClient::Progress progress)
{
    std::string problem;
    if (!SafePath::isSafe(file.path))
        problem = "unsafe path";
    else if (!m_http)
        problem = "no HTTP client";
    else if (m_cache.empty())
        problem = "no cache folder";
    // These failures are reported and done(false) is called before the function returns, so a
    // caller must be ready for its callback during the call.
    if (!problem.empty()) {
        failDownload(file, problem);
        if (done)
            done(false);
        return {};
    }
    auto request
        = HttpRequest::get(std::string(kFilesPath) + encodePath(file.path), file.size + kDownloadMargin);
    return m_http->start(
        std::move(request),
        [this, file, done = std::move(done)](HttpResult answer) {
            // The callback uses this object when the answer comes, so the object must outlive a
            // running request. Load error handlers hear of a failure before done does.
            std::string failed = store(file, answer);
            if (!failed.empty())
                failDownload(file, failed);
            if (done)
                done(failed.empty());
        },
        std::move(progress));
}

// Returns an empty string on success, else the reason. Status, size and hash are checked before
// anything is written, so an answer that fails them leaves an older cached copy as it was.
std::string AssetFiles::store(const AssetFile& file, const HttpResult& answer)
{
    if (!answer.answered())
        return "no answer: " + answer.error;
    if (answer.status != 200)
        return "HTTP status " + std::to_string(answer.status);
    if (answer.body.size() != file.size)
        return std::to_string(answer.body.size()) + " bytes instead of " + std::to_string(file.size);
    if (sha256Hex(answer.body) != file.sha256)
        return "its SHA-256 does not match the manifest";
    std::string problem;
    auto target = cachedFile(file.path);
    // The bytes go to a .part file that is then renamed, so a write that breaks off never leaves
    // half a file under the final name.
    auto part = target;
    part += ".part";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
        // Closing flushes the buffer, so a full disk shows in the test below and not after it.
        out.close();
        if (!out)
            problem = "cannot write " + part.string();
    }
    if (problem.empty()) {
        fs::rename(part, target, ec);
        if (ec)
            problem = "cannot move it into the cache: " + ec.message();
    }
    if (problem.empty()) {
        // The entry is made only once the file is in place; cachedCurrent() relies on that order.
        m_index[file.path] = { file.version, file.sha256 };
        saveIndex(problem);
    } else {
        fs::remove(part, ec);
    }
    return problem;
}

void AssetFiles::failDownload(const AssetFile& file, const std::string& problem)
{
    if (m_log)
        m_log->warning("assets: download of " + file.path + " failed: " + problem);
    reportLoadError(file);
}

bool AssetFiles::DeleteAllCache()
{
    m_index.clear();
    // Reads go back to the bundled data from here on. m_lastSerial is kept, so the next set gets a
    // new folder name and fileHash() cannot answer with a hash of a deleted set.
    m_set = Set {};
    m_refused.clear();
    // With an empty cache path the folders below would be relative to the working directory.
    if (m_cache.empty())
        return true;
    std::error_code ec;
    fs::remove_all(m_cache / "files", ec);
    bool ok = !ec;
    fs::remove_all(m_cache / "sets", ec);
    ok = ok && !ec;
    fs::remove(m_cache / "index.json", ec);
    if (ok && m_log)
        m_log->info("assets: the download cache was deleted");
    return ok;
}

// Compares the files themselves with the manifest, not the version names, so bundled data that
// already has the listed content counts as in use. Files the manifest does not list are ignored,
// and an empty list gives true.
bool AssetFiles::inUse(const AssetManifest& manifest) const
{
    auto folder = dataFolder();
    for (const auto& file : manifest.files) {
        if (m_frontEndFiles && m_frontEndFiles(file.path))
            continue;
        auto hash = fileHash(folder / fs::path(file.path));
        if (!hash || *hash != file.sha256)
            return false;
    }
    return true;
}

bool AssetFiles::refused(const AssetManifest& manifest) const
{
    return std::find(m_refused.begin(), m_refused.end(), manifest.dataVersion) != m_refused.end();
}

namespace {

// A hard link where the file system allows one, else a copy.
bool place(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // A linked file shares its bytes with the cached or bundled one. store() replaces a cached
    // file by renaming a new one over it, so a set linked to the old file keeps its old bytes.
    fs::create_hard_link(from, to, ec);
    if (!ec)
        return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        problem = "cannot put " + from.string() + " into the data set: " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// Checks all files before it touches the disk, then builds the set in a staging folder and renames
// it. On failure the staging folder is removed and the set in use before stays in use.
bool AssetFiles::commit(const AssetManifest& manifest, std::string& problem)
{
    if (m_cache.empty()) {
        problem = "no cache folder";
        return false;
    }
    std::set<std::string> listed;
    for (const auto& file : manifest.files) {
        if (!isCurrent(file)) {
            problem = file.path + " is not downloaded in version " + file.version;
            return false;
        }
        listed.insert(file.path);
    }
    // With 4 as the last serial the set is built in sets/5.part and becomes sets/5. The number is
    // stored only on success, so a failed attempt leaves it free, and leftovers under both names
    // are cleared first.
    std::uint64_t serial = m_lastSerial + 1;
    auto sets = m_cache / "sets";
    auto target = sets / std::to_string(serial);
    auto staging = sets / (std::to_string(serial) + ".part");
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::remove_all(target, ec);
    fs::create_directories(staging, ec);
    bool ok = !ec;
    if (!ok)
        problem = "cannot create " + staging.string() + ": " + ec.message();
    // The base: every bundled file the manifest does not list.
    for (auto it
         = fs::recursive_directory_iterator(m_bundled, fs::directory_options::follow_directory_symlink, ec);
         ok && !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Errors of a single file are kept apart from ec, which ends the loop and is reported
        // after it as a failure to list the folder.
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        std::string path = fs::relative(it->path(), m_bundled, fileError).generic_string();
        if (fileError || !SafePath::isSafe(path) || listed.count(path))
            continue;
        ok = place(it->path(), staging / fs::path(path), problem);
    }
    if (ok && ec) {
        problem = "cannot list " + m_bundled.string() + ": " + ec.message();
        ok = false;
    }
    for (const auto& file : manifest.files) {
        if (!ok)
            break;
        // Such a file ends up in no part of the set, as the loop above left out its bundled copy
        // too; inUse() skips it in the same way.
        if (m_frontEndFiles && m_frontEndFiles(file.path))
            continue;
        // isCurrent() held for this file above, so if the cached copy does not match, the bundled
        // one has the listed hash.
        fs::path from = cachedCurrent(file) ? cachedFile(file.path) : m_bundled / fs::path(file.path);
        ok = place(from, staging / fs::path(file.path), problem);
    }
    if (ok) {
        fs::rename(staging, target, ec);
        if (ec) {
            problem = "cannot move the data set into place: " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        fs::remove_all(staging, ec);
        if (m_log)
            m_log->warning(
                "assets: the data set " + manifest.dataVersion + " cannot be put together: " + problem);
        return false;
    }
    // The old folder is deleted last, after m_set and the index have been switched to the new one.
    auto previous = m_set.folder;
    m_lastSerial = serial;
    m_set = Set { manifest.dataVersion, "sets/" + std::to_string(serial), serial };
    std::string indexProblem;
    saveIndex(indexProblem);
    if (!previous.empty())
        fs::remove_all(m_cache / previous, ec);
    if (m_log)
        m_log->info("assets: the data set " + manifest.dataVersion + " is in use");
    return true;
}

// Goes back to the bundled data when the set in use turns out to be unusable; without a set it
// does nothing. The version is noted once and saved, so refused() still answers true for it after
// a restart.
void AssetFiles::refuseSet(const std::string& why)
{
    if (m_set.folder.empty())
        return;
    if (m_log)
        m_log->error("assets: the data set " + m_set.version + " cannot be used (" + why
            + "); the bundled data is used instead");
    if (std::find(m_refused.begin(), m_refused.end(), m_set.version) == m_refused.end())
        m_refused.push_back(m_set.version);
    std::error_code ec;
    fs::remove_all(m_cache / m_set.folder, ec);
    m_set = Set {};
    std::string problem;
    saveIndex(problem);
}

// A missing or damaged index leaves the object with no cached files and no set, which is a valid
// state: reads use the bundled data.
void AssetFiles::loadIndex()
{
    if (m_cache.empty())
        return;
    auto text = readWhole(m_cache / "index.json");
    if (!text)
        return;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("files") || !json["files"].is_object()) {
        if (m_log)
            m_log->warning("assets: " + (m_cache / "index.json").string()
                + " is damaged; the cached files are downloaded again");
        return;
    }
    for (auto& [path, entry] : json["files"].items()) {
        if (!SafePath::isSafe(path) || !entry.is_object())
            continue;
        Cached cached;
        cached.version = entry.value("version", "");
        cached.sha256 = entry.value("sha256", "");
        m_index.emplace(path, std::move(cached));
    }
    m_lastSerial = json.value("lastSet", std::uint64_t(0));
    if (auto set = json.find("set"); set != json.end() && set->is_object()) {
        Set loaded;
        loaded.version = set->value("version", "");
        loaded.serial = set->value("serial", std::uint64_t(0));
        // The folder is built from the number, not read from the index: serial 5 gives sets/5.
        // Serial 0 stands for no set, since commit() starts at 1.
        loaded.folder = "sets/" + std::to_string(loaded.serial);
        std::error_code ec;
        if (loaded.serial > 0 && fs::is_directory(m_cache / loaded.folder, ec))
            m_set = loaded;
        else if (m_log)
            m_log->warning("assets: the data set " + loaded.version
                + " of the cache is missing; the bundled data is used");
    }
    if (auto refused = json.find("refused"); refused != json.end() && refused->is_array())
        for (const auto& version : *refused)
            if (version.is_string())
                m_refused.push_back(version.get<std::string>());
}

bool AssetFiles::saveIndex(std::string& problem)
{
    nlohmann::json files = nlohmann::json::object();
    for (auto& [path, cached] : m_index)
        files[path] = { { "version", cached.version }, { "sha256", cached.sha256 } };
    nlohmann::json json = { { "files", files }, { "lastSet", m_lastSerial }, { "refused", m_refused } };
    // The key is left out while the bundled data is in use, and loadIndex() takes its absence to
    // mean just that.
    if (!m_set.folder.empty())
        json["set"] = { { "version", m_set.version }, { "serial", m_set.serial } };
    std::error_code ec;
    fs::create_directories(m_cache, ec);
    auto part = m_cache / "index.json.part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << json.dump(1) << "\n";
        out.close();
        if (!out) {
            problem = "cannot write " + part.string();
            return false;
        }
    }
    // The finished file replaces the old index in one step, so a failed write leaves the old index
    // readable.
    fs::rename(part, m_cache / "index.json", ec);
    if (ec) {
        problem = "cannot write the cache index: " + ec.message();
        return false;
    }
    return true;
}

std::string AssetFiles::sha256Hex(std::string_view bytes)
{
    return Sha256::hex(bytes);
}

} // namespace tovrin
