#pragma once
// The data set's files: those bundled with the game (the data folder) and
// those downloaded from the game's server into a cache folder
// ($XDG_CACHE_HOME/tovrin/assets, by default ~/.cache/tovrin/assets).
//
// The game reads every file of its data set from dataFolder(): the bundled
// folder, or the set last committed from a manifest. A set holds every bundled
// file with the manifest's files in their place (hard links where the file
// system allows, copies elsewhere), put together beside its place and renamed,
// so the game never reads a mix of two versions, however a download ends. A
// set whose data cannot be loaded is refused (the bundled data is used again)
// and that manifest's version is not committed again until DeleteAllCache.
//
// The server lists its files in a manifest (path, size, SHA-256, version). A
// file is downloaded when neither the cache holds it in that version with that
// hash nor the bundled data holds it with that hash. A downloaded file is
// checked against the manifest's size and hash before it is put into the cache
// (written beside it first and renamed, so the cache never holds part of a
// file); a file that fails the check is never used.
//
// Downloads run off the frame thread (see HttpClient): their results come in
// a later frame. A download's answer may be at most the manifest's size plus
// kDownloadMargin bytes long; a longer one is cut off as a failure.
//
// A file that cannot be read or downloaded is a load error: it goes to the
// load-error handler, which may ask the player and then ReloadFile it. The
// manager uses one handler at a time, the one installed last; a handler is
// removed when its handle is destroyed, and the one installed before it takes
// over again. A load error that happens while the handler runs (a retry that
// fails at once) is handed to it after it returns, never from inside it.
//
// Used by the runtime (the data folder it loads), the download-wait screen
// (downloads, then commit and a reload), the load-error dialogs and the
// version check's re-download (DeleteAllCache).

#include "platform/services/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class Log;
class AssetFiles;

// The manager's handle for one file: its path relative to the data set and,
// for a file of the server's manifest, the version, size and hash it must have.
struct AssetFile {
    std::string path;
    std::string version;
    std::string sha256; // lower-case hex; empty for a bundled file read as it is
    std::uint64_t size = 0;
    bool download = false; // comes from the server
};

struct AssetManifest {
    std::string dataVersion;
    std::vector<AssetFile> files;
};

struct ManifestResult {
    std::optional<AssetManifest> manifest;
    bool networkFailure = false; // the server could not be reached
    std::string error; // what was wrong when there is no manifest
};

// Removes its load-error handler when destroyed. Movable, not copyable.
class LoadErrorHandle {
public:
    LoadErrorHandle() = default;
    LoadErrorHandle(AssetFiles* files, std::uint64_t id)
        : m_files(files)
        , m_id(id)
    { }
    LoadErrorHandle(LoadErrorHandle&& other) noexcept;
    LoadErrorHandle& operator=(LoadErrorHandle&& other) noexcept;
    LoadErrorHandle(const LoadErrorHandle&) = delete;
    LoadErrorHandle& operator=(const LoadErrorHandle&) = delete;
    ~LoadErrorHandle() { reset(); }
    void reset();
    bool active() const { return m_files != nullptr; }

private:
    AssetFiles* m_files = nullptr;
    std::uint64_t m_id = 0;
};

class AssetFiles {
public:
    using LoadErrorHandler = std::function<void(const AssetFile&)>;

    static constexpr std::string_view kManifestPath = "/assets/manifest.json";
    static constexpr std::string_view kFilesPath = "/assets/files/";

    static constexpr std::uint64_t kDownloadMargin = 64 * 1024;

    using ManifestDone = std::function<void(ManifestResult)>;
    using DownloadDone = std::function<void(bool ok)>;

    // `http` (may be null: nothing can be downloaded) reaches the game's
    // server with bare paths (see ServerHttp). `log` may be null.
    AssetFiles(std::filesystem::path bundled, std::filesystem::path cache, HttpClient* http, Log* log);

    // The game's cache: $XDG_CACHE_HOME/tovrin or ~/.cache/tovrin; nothing without a home.
    static std::optional<std::filesystem::path> userCacheRoot();
    // Its downloaded files: userCacheRoot() / "assets".
    static std::optional<std::filesystem::path> defaultCacheFolder();

    // ---- Load errors --------------------------------------------------------
    [[nodiscard]] LoadErrorHandle SetLoadErrorHandler(LoadErrorHandler handler);
    // Tries again to load (or download, in the background) the file; a
    // failure is a new load error.
    void ReloadFile(const AssetFile& file);
    // Downloads started by ReloadFile that have not ended.
    std::size_t reloadsRunning() const { return m_reloads.size(); }
    // Load errors so far (each is counted whether or not a handler took it).
    std::size_t loadErrorCount() const { return m_loadErrors; }

    // ---- Files --------------------------------------------------------------
    // The folder the data set is read from: the committed set, else the bundled one.
    std::filesystem::path dataFolder() const;
    // The manifest version of the committed set; empty while the bundled data is used.
    const std::string& setVersion() const { return m_set.version; }
    // Where a data-set path is read from (in dataFolder()); nothing when absent.
    std::optional<std::filesystem::path> locate(const std::string& path) const;
    // The file's bytes; nothing (and a load error) when it cannot be read.
    std::optional<std::string> read(const std::string& path);

    // ---- Downloads ----------------------------------------------------------
    // Asks the server for its manifest; `done` gets it in a later frame.
    // Without an HTTP client `done` is called at once with a network failure.
    [[nodiscard]] HttpRequestHandle fetchManifest(ManifestDone done);
    // Whether the file is at hand in the manifest's version: cached with that
    // version and hash, or bundled with that hash.
    bool isCurrent(const AssetFile& file) const;
    // The manifest's files that are not current, in manifest order.
    std::vector<AssetFile> missing(const AssetManifest& manifest) const;
    // Files the front-end loads from the server itself (the browser page's
    // pictures and music): counted as current, never downloaded here nor put
    // into a data set.
    void setLoadedByFrontEnd(std::function<bool(const std::string& path)> rule)
    {
        m_frontEndFiles = std::move(rule);
    }
    bool loadedByFrontEnd(const std::string& path) const { return m_frontEndFiles && m_frontEndFiles(path); }
    // Downloads and checks one file into the cache; `done(false)` (after a
    // load error) on failure. `done` comes in a later frame, or at once when
    // the download cannot start (no HTTP client, no cache, an unsafe path).
    [[nodiscard]] HttpRequestHandle download(
        const AssetFile& file, DownloadDone done, HttpClient::Progress progress = {});
    // Deletes every downloaded file and set; the bundled data is used again.
    bool DeleteAllCache();

    // ---- Sets ----------------------------------------------------------------
    // Whether the data in use holds every file of the manifest with its hash.
    bool inUse(const AssetManifest& manifest) const;
    // Puts the manifest's set together from current files (see isCurrent) and
    // makes it the data in use; the set used before is deleted. False and
    // `problem` when a file is not current or the set cannot be written.
    bool commit(const AssetManifest& manifest, std::string& problem);
    // Stops using the committed set, whose data could not be loaded (`why`);
    // its version is not committed again until DeleteAllCache.
    void refuseSet(const std::string& why);
    // Whether the manifest's version was refused.
    bool refused(const AssetManifest& manifest) const;

    const std::filesystem::path& cacheFolder() const { return m_cache; }

    // Parses a manifest; nothing and `error` naming what was wrong.
    static std::optional<AssetManifest> parseManifest(const std::string& text, std::string& error);
    static std::string sha256Hex(std::string_view bytes);

private:
    friend class LoadErrorHandle;
    struct Cached {
        std::string version;
        std::string sha256;
    };
    void removeHandler(std::uint64_t id);
    void reportLoadError(const AssetFile& file);
    // Checks a download's answer and puts it into the cache; the problem, or the empty text.
    std::string store(const AssetFile& file, const HttpResult& answer);
    void failDownload(const AssetFile& file, const std::string& problem);
    void loadIndex();
    bool saveIndex(std::string& problem);
    std::filesystem::path cachedFile(const std::string& path) const;
    std::optional<std::string> bundledHash(const std::string& path) const;
    std::optional<std::string> fileHash(const std::filesystem::path& file) const;
    bool cachedCurrent(const AssetFile& file) const;
    struct Set {
        std::string version;
        std::string folder; // relative to the cache folder
        std::uint64_t serial = 0;
    };

    std::filesystem::path m_bundled;
    std::filesystem::path m_cache;
    std::function<bool(const std::string&)> m_frontEndFiles;
    HttpClient* m_http = nullptr;
    std::map<std::string, HttpRequestHandle> m_reloads; // by path
    Log* m_log = nullptr;
    std::vector<std::pair<std::uint64_t, LoadErrorHandler>> m_handlers; // the last is used
    std::uint64_t m_nextHandler = 1;
    std::vector<AssetFile> m_pendingErrors;
    bool m_inHandler = false;
    std::size_t m_loadErrors = 0;
    std::map<std::string, Cached> m_index;
    Set m_set;
    std::uint64_t m_lastSerial = 0;
    std::vector<std::string> m_refused;
    mutable std::map<std::string, std::optional<std::string>> m_fileHashes; // by absolute path
};

} // namespace tovrin
