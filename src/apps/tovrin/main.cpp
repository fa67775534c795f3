// `tovrin`: play the game, run a play script, or check a data set.

#include "backend/GameServer.h"
#include "backend/SqliteLogStore.h"
#include "frontend/script/ScriptRunner.h"
#include "frontend/sdl/ScreenshotTaker.h"
#include "frontend/sdl/SdlFrontend.h"
#include "frontend/sdl/SdlWindow.h"
#include "frontend/text/TextFrontend.h"
#include "game/GameBehaviours.h"
#include "game/choice/ChoiceSceneCheck.h"
#include "game/home/HomeSceneCheck.h"
#include "game/onboarding/TutorialSteps.h"
#include "game/state/ParamCatalogue.h"
#include "game/story/RouteExplorer.h"
#include "game/story/StoryLint.h"
#include "platform/Runtime.h"
#include "platform/params/FolderSaveTransfer.h"
#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveStore.h"
#include "platform/scenario/AudioLint.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/screens/ScreenMusic.h"
#include "platform/services/AppControl.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/BeastHttpClient.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/SchemeHttpClient.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/Settings.h"
#include "platform/services/StartTrace.h"
#include "platform/services/SystemDialog.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

// The data set when --data names none: TOVRIN_DATA_DIR; data/ in the current
// folder (a checkout, as `make play` runs it); else the installed data set
// beside the program (PREFIX/bin/tovrin reads PREFIX/share/tovrin/data), or
// PREFIX/data for a folder unpacked as it is.
fs::path defaultDataDir()
{
    if (const char* env = std::getenv("TOVRIN_DATA_DIR"); env && *env)
        return env;
    if (fs::exists("data/scene/game.json"))
        return "data";
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path prefix = program.parent_path().parent_path();
        for (fs::path candidate : { prefix / "share" / "tovrin" / "data", prefix / "data" })
            if (fs::exists(candidate / "scene" / "game.json", ec))
                return candidate;
    }
    return "data"; // not found: the start names this folder in its error
}

struct PlayOptions {
    std::string script;
    std::string data;
    std::string save;
    std::string settings;
    std::string transferFolder;
    std::string screenshotDir;
    std::string startScenario;
    bool text = false;
    bool window = false;
    SdlFrontendOptions windowOptions;
};

// A folder for a play script's throw-away save, removed when the run ends.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "tovrin-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// The embedded server's store: always SQLite, so the game need not link
// PostgreSQL's client (openLogStore would bring it).
OpenStoreResult openEmbeddedLogStore(const ServerSettings& settings)
{
    OpenStoreResult result;
    result.store = SqliteLogStore::open(settings.sqlitePath, result.error, settings.sqliteSyncEachCommit);
    return result;
}

// The game's link to its server: the HTTP clients, the system dialog and the
// data set's files with their download cache. Without a server address in the
// settings the server library runs in-process on a loopback port, so the whole
// game plays on one machine. Declared before the Runtime so it outlives it.
class ServerLink {
public:
    ServerLink(const RuntimeOptions& options, const fs::path& scratch)
        : m_settings(peekSettings(options))
        , m_plain(connectTimeout(), requestTimeout(), maxAnswerBytes())
        , m_curl(connectTimeout(), requestTimeout(), maxAnswerBytes())
        , m_schemes(m_plain, m_curl)
        , m_dialog(SystemDialog::languageFromEnvironment())
        , m_scripted(options.scripted)
        , m_scratch(scratch)
    {
        m_dataDir = options.dataDir;
        if (options.savePath)
            m_savePath = *options.savePath;
        m_cache = scratch.empty() ? AssetFiles::defaultCacheFolder().value_or(fs::path()) : scratch / "cache";
    }

    // Sets the services on the runtime; before Runtime::load.
    void attach(Runtime& runtime)
    {
        m_http = std::make_unique<ServerHttp>(m_schemes, &runtime.log());
        m_assets = std::make_unique<AssetFiles>(m_dataDir, m_cache, m_http.get(), &runtime.log());
        runtime.setService(static_cast<HttpClient*>(m_http.get()));
        runtime.setService(&m_dialog);
        runtime.setService(m_assets.get());
    }

    // Sets the server's address, or starts the embedded server when none is
    // set (it takes the data version from the data folder it serves); before
    // Runtime::load, whose scene asks the server at once. Returns false when it cannot start.
    bool connect()
    {
        const std::string& address = m_settings.serverAddress;
        if (!address.empty()) {
            m_http->setBaseAddress(address);
            std::cerr << "server: " << address << "\n";
            return true;
        }
        ServerSettings settings;
        settings.port = 0;
        settings.workerThreads = 4;
        settings.dataFolder = m_dataDir;
        settings.rateLimitPerSecond = 0; // one player, who may log a lot
        // The game's one connection stays open while it idles: its closing
        // would wake the server's loops for nothing.
        settings.keepAliveTimeoutSeconds = 3600;
        settings.sqlitePath = serverLogPath();
        GameServer::Reporter report;
        if (m_scripted)
            report = [](const std::string&) {};
        if (!report)
            report = [](const std::string& message) {
                // Its address is printed below; what it says later (failures) is shown.
                if (message.rfind("listening on ", 0) != 0)
                    std::cerr << "embedded server: " << message << "\n";
            };
        m_server = std::make_unique<GameServer>(settings, report, openEmbeddedLogStore);
        // Its socket is bound now; the store and the data folder's manifest are
        // read on a thread of its own, off the way to the first frame. Requests
        // made meanwhile wait for it in the socket's backlog.
        if (auto problem = m_server->startInBackground(); !problem.empty()) {
            std::cerr << "tovrin: the embedded server cannot start: " << problem << "\n";
            return false;
        }
        m_http->setBaseAddress(m_server->baseUrl());
        std::cerr << "server: embedded at " << m_server->baseUrl() << "\n";
        return true;
    }

private:
    static Settings peekSettings(const RuntimeOptions& options)
    {
        std::vector<std::string> ignored; // the runtime reports them when it loads the file
        if (options.settingsPath)
            return options.settingsPath->empty() ? Settings()
                                                 : Settings::load(*options.settingsPath, ignored);
        if (auto path = Settings::defaultPath())
            return Settings::load(*path, ignored);
        return Settings();
    }

    fs::path serverLogPath() const
    {
        if (!m_scratch.empty())
            return m_scratch / "server-logs.sqlite";
        // The embedded server's logs live beside the save the game uses.
        if (!m_savePath.empty())
            return m_savePath.parent_path() / "embedded-server-logs.sqlite";
        if (auto save = SaveStore::defaultPath()) {
            std::error_code ec;
            fs::create_directories(save->parent_path(), ec);
            return save->parent_path() / "embedded-server-logs.sqlite";
        }
        return "tovrin-logs.sqlite";
    }

    std::chrono::milliseconds connectTimeout() const
    {
        return std::chrono::milliseconds(static_cast<long long>(m_settings.connectTimeout * 1000));
    }
    std::chrono::milliseconds requestTimeout() const
    {
        return std::chrono::milliseconds(static_cast<long long>(m_settings.requestTimeout * 1000));
    }
    std::uint64_t maxAnswerBytes() const
    {
        return static_cast<std::uint64_t>(m_settings.maxAnswerKiB) * 1024;
    }

    Settings m_settings;
    // Plain HTTP (the embedded server) over Boost.Beast; HTTPS over libcurl,
    // which is loaded only when the first https:// request is made.
    BeastHttpClient m_plain;
    CurlHttpClient m_curl;
    SchemeHttpClient m_schemes;
    SystemDialog m_dialog;
    bool m_scripted = false;
    fs::path m_scratch;
    fs::path m_dataDir;
    fs::path m_savePath;
    fs::path m_cache;
    std::unique_ptr<ServerHttp> m_http;
    std::unique_ptr<AssetFiles> m_assets;
    std::unique_ptr<GameServer> m_server;
};

int play(const PlayOptions& o)
{
    // Before the threads start: what SDL reads from the environment.
    if (o.window || (o.script.empty() && !o.text && displayAvailable()))
        prepareSdlEnvironment();
    RuntimeOptions options;
    options.dataDir = o.data.empty() ? defaultDataDir() : fs::path(o.data);
    TempDir temp;
    const bool scripted = !o.script.empty();
    if (scripted) {
        options.scripted = true;
        options.echoLog = false;
        options.settingsPath = o.settings.empty() ? fs::path() : fs::path(o.settings);
        options.savePath = o.save.empty() ? temp.path() / "save.sqlite" : fs::path(o.save);
    } else {
        if (!o.save.empty())
            options.savePath = fs::path(o.save);
        if (!o.settings.empty())
            options.settingsPath = fs::path(o.settings);
    }
    StartTrace::mark("options");
    ServerLink server(options, scripted ? temp.path() : fs::path());
    StartTrace::mark("HTTP client");
    // Where saves go to and come from another machine: a script's own folder,
    // else --transfer-folder, else the downloads folder.
    std::optional<FolderSaveTransfer> transfer;
    if (!o.transferFolder.empty())
        transfer.emplace(o.transferFolder);
    else if (scripted)
        transfer.emplace(temp.path() / "transfer");
    else if (auto folder = FolderSaveTransfer::defaultFolder())
        transfer.emplace(*folder);
    Runtime runtime(options, game::registerGameBehaviours);
    StartTrace::mark("runtime");
    runtime.log().setRecording(scripted);
    server.attach(runtime);
    if (transfer)
        runtime.setService(&*transfer);
    if (!server.connect())
        return 2;
    StartTrace::mark("embedded server");
    std::vector<std::string> errors;
    if (!runtime.load(errors)) {
        std::cerr << "tovrin: the game cannot start:\n";
        for (auto& e : errors)
            std::cerr << "  " << e << "\n";
        return 2;
    }
    if (!o.startScenario.empty()) {
        // Straight into the text box, over the start screen (start-up measurements).
        const auto& labels = runtime.scenario().library().script().labels();
        if (labels.find(o.startScenario) == labels.end()) {
            std::cerr << "tovrin: --start-scenario: no scenario label \"" << o.startScenario << "\" in "
                      << (options.dataDir / "scenario").string() << "\n";
            return 2;
        }
        runtime.scenario().StartScenario(o.startScenario);
    }
    if (scripted) {
        ScriptRunner runner(runtime, std::cout);
        // With --window the script is played in the window: every frame is
        // shown, and screenshots are the window's own pixels.
        std::unique_ptr<SdlWindow> window;
        bool windowClosed = false;
        if (o.window) {
            window = std::make_unique<SdlWindow>(runtime, o.windowOptions);
            std::string problem;
            if (!window->open(problem)) {
                std::cerr << "tovrin: cannot open the window: " << problem << "\n";
                return 2;
            }
            runner.setFrameHook([&] {
                if (!window->showScriptFrame() && !windowClosed) {
                    windowClosed = true;
                    runtime.services().app->Quit();
                }
            });
        }
        std::optional<ScreenshotTaker> screenshots;
        if (!o.screenshotDir.empty()) {
            screenshots.emplace(runtime, o.screenshotDir);
            runner.setScreenshotHook([&](const std::string& name) -> std::optional<std::string> {
                if (!window)
                    return screenshots->take(name);
                if (auto bad = ScreenshotTaker::checkName(name))
                    return bad;
                std::error_code ec;
                fs::create_directories(o.screenshotDir, ec);
                if (ec)
                    return "cannot create " + o.screenshotDir + ": " + ec.message();
                return window->savePicture((fs::path(o.screenshotDir) / (name + ".png")).string());
            });
        }
        int status = runner.runFile(o.script);
        if (windowClosed && status == 0) {
            std::cout << o.script << ": the window was closed before the script ended\n";
            status = 1;
        }
        if (status != 0)
            runner.printRecentLog();
        return status;
    }
    bool useWindow = o.window || (!o.text && displayAvailable());
    if (useWindow)
        return runSdlFrontend(runtime, o.windowOptions);
    return runTextFrontend(runtime, std::cin, std::cout);
}

// The options of a tool run over a data set: scripted services, nothing saved,
// default settings, no log echo.
RuntimeOptions toolOptions(const std::string& data)
{
    RuntimeOptions options;
    options.dataDir = data.empty() ? defaultDataDir() : fs::path(data);
    options.scripted = true;
    options.echoLog = false;
    options.savePath = fs::path();
    options.settingsPath = fs::path();
    return options;
}

// The music each screen of the scene asks for.
std::vector<SceneMusicUse> sceneMusic(const SceneObject& object)
{
    std::vector<SceneMusicUse> uses;
    if (auto* music = object.component<ScreenMusic>())
        uses.push_back({ object.path(), music->music() });
    for (auto& child : object.children())
        for (auto& use : sceneMusic(*child))
            uses.push_back(std::move(use));
    return uses;
}

int lint(const std::string& data)
{
    RuntimeOptions options = toolOptions(data);
    Runtime runtime(options, game::registerGameBehaviours);
    std::vector<std::string> errors;
    if (runtime.load(errors)) {
        for (auto& p : game::ChoiceSceneCheck::problems(runtime.scene(), runtime.params()))
            errors.push_back(p);
        for (auto& p : game::HomeSceneCheck::problems(runtime.scene(), runtime.params()))
            errors.push_back(p);
        // The parameters the game uses, and the scenario labels and parameters the story needs.
        for (auto& p : DataLint(game::ParamCatalogue::entries()).check(options.dataDir))
            errors.push_back(p.text());
        for (auto& p : game::StoryLint::problems(options.dataDir))
            errors.push_back(p);
        for (auto& p : game::TutorialSteps::problems(ParamDeclarations::loadDataSet(options.dataDir)))
            errors.push_back(p);
        // Music and sounds: names without files, files nothing uses.
        for (auto& p : AudioLint::problems(options.dataDir / "audio", runtime.scenario().library().script(),
                 sceneMusic(runtime.scene().root())))
            errors.push_back(p);
    }
    for (auto& e : errors)
        std::cout << e << "\n";
    if (!errors.empty())
        return 1;
    std::cout << options.dataDir.string() << ": no problems found\n";
    return 0;
}

int explore(const std::string& data, bool pages)
{
    Runtime runtime(toolOptions(data), game::registerGameBehaviours);
    std::vector<std::string> errors;
    if (!runtime.load(errors)) {
        for (auto& e : errors)
            std::cout << e << "\n";
        return 2;
    }
    game::RouteExplorer explorer(runtime.params(), runtime.scenario(), runtime.log());
    auto report = explorer.explore();
    std::cout << report.text();
    if (pages)
        std::cout << report.pagesText();
    if (!report.endingsReachable()) {
        std::cout << "an ending cannot be reached\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    StartTrace::mark("libraries loaded");
    // Two malloc arenas for all threads (the embedded server's workers, the
    // sound, the HTTP client) instead of one per thread: each arena keeps the
    // memory its thread freed, and none of them allocates much.
    mallopt(M_ARENA_MAX, 2);
    CLI::App app { "Tovrin: a romance visual novel with the gods of a small shrine." };
    app.require_subcommand(0, 1);

    PlayOptions playOptions;
    auto* playCommand = app.add_subcommand("play", "Play the game (the default), or run a play script");
    playCommand
        ->add_option("--script", playOptions.script,
            "Run a play script and check its expectations (headless; shown in a window with --window)")
        ->check(CLI::ExistingFile);
    playCommand->add_option("--data", playOptions.data,
        "The data set folder (default: $TOVRIN_DATA_DIR, data/ here, or the installed one)");
    playCommand->add_option("--save", playOptions.save,
        "The save file (default: the user's data folder; "
        "a temporary file for play scripts)");
    playCommand->add_option(
        "--settings", playOptions.settings, "The settings file (default: ~/.config/tovrin/settings.toml)");
    playCommand->add_option("--transfer-folder", playOptions.transferFolder,
        "Where the configuration screen exports the save and imports one from "
        "(default: the downloads folder; a temporary folder for play scripts)");
    playCommand->add_option(
        "--screenshot-dir", playOptions.screenshotDir, "Where `screenshot NAME` saves its PNGs");
    playCommand->add_option("--start-scenario", playOptions.startScenario,
        "Play the scenario at this label at once, over the start screen (start-up measurements)");
    auto* textFlag = playCommand->add_flag("--text", playOptions.text, "Play in the terminal");
    playCommand
        ->add_flag("--window", playOptions.window, "Play in a window (with --script: show the run in it)")
        ->excludes(textFlag);
    playCommand->add_flag("--quit-after-first-frame", playOptions.windowOptions.quitAfterFirstFrame,
        "Close the window once its first frame is shown (start-up measurements)");
    playCommand->add_option("--quit-after", playOptions.windowOptions.quitAfterSeconds,
        "Close the window after this many seconds (idle measurements)");

    std::string lintData;
    auto* lintCommand
        = app.add_subcommand("lint", "Check a data set: parameters, tables, scenarios and the scene");
    lintCommand->add_option("--data", lintData,
        "The data set folder (default: $TOVRIN_DATA_DIR, data/ here, or the installed one)");

    std::string exploreData;
    auto* exploreCommand = app.add_subcommand("explore",
        "Play every route headless, taking every option of every choice, and report which stories and "
        "endings can be reached and the affection range at each ending choice; chapters shorter than "
        "25 pages on some path are named as warnings");
    exploreCommand->add_option("--data", exploreData,
        "The data set folder (default: $TOVRIN_DATA_DIR, data/ here, or the installed one)");
    bool explorePages = false;
    exploreCommand->add_flag("--pages", explorePages,
        "Also print every chapter's length in pages on its shortest and its longest path");

    CLI11_PARSE(app, argc, argv);
    if (*lintCommand)
        return lint(lintData);
    if (*exploreCommand)
        return explore(exploreData, explorePages);
    return play(playOptions);
}
