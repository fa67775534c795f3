// `tovrin`: play the game, run a play script, or check a data set.

#include "frontend/script/ScriptRunner.h"
#include "frontend/sdl/ScreenshotTaker.h"
#include "frontend/sdl/SdlFrontend.h"
#include "frontend/text/TextFrontend.h"
#include "game/GameBehaviours.h"
#include "game/choice/ChoiceSceneCheck.h"
#include "game/home/HomeSceneCheck.h"
#include "game/state/ParamCatalogue.h"
#include "game/story/StoryLint.h"
#include "game/story/RouteExplorer.h"
#include "platform/Runtime.h"
#include "platform/scenario/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/services/Log.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

fs::path defaultDataDir()
{
    if (const char* env = std::getenv("TOVRIN_DATA_DIR"); env && *env)
        return env;
    if (fs::exists("data/scene/game.json"))
        return "data";
    return fs::path(TOVRIN_SOURCE_DIR) / "data";
}

struct PlayOptions {
    std::string script;
    std::string data;
    std::string save;
    std::string settings;
    std::string screenshotDir;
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

int play(const PlayOptions& o)
{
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
    Runtime runtime(options, game::registerGameBehaviours);
    runtime.log().setRecording(scripted);
    std::vector<std::string> errors;
    if (!runtime.load(errors)) {
        std::cerr << "tovrin: the game cannot start:\n";
        for (auto& e : errors)
            std::cerr << "  " << e << "\n";
        return 2;
    }
    if (scripted) {
        ScriptRunner runner(runtime, std::cout);
        std::optional<ScreenshotTaker> screenshots;
        if (!o.screenshotDir.empty()) {
            screenshots.emplace(runtime, o.screenshotDir);
            runner.setScreenshotHook([&](const std::string& name) { return screenshots->take(name); });
        }
        int status = runner.runFile(o.script);
        if (status != 0) {
            auto& recorded = runtime.log().recorded();
            size_t from = recorded.size() > 12 ? recorded.size() - 12 : 0;
            if (from < recorded.size())
                std::cout << "last log messages:\n";
            for (size_t i = from; i < recorded.size(); ++i)
                std::cout << "  [" << logKindName(recorded[i].kind) << "] " << recorded[i].text << "\n";
        }
        return status;
    }
    bool useWindow = o.window || (!o.text && displayAvailable());
    if (useWindow)
        return runSdlFrontend(runtime, o.windowOptions);
    return runTextFrontend(runtime, std::cin, std::cout);
}

int lint(const std::string& data)
{
    RuntimeOptions options;
    options.dataDir = data.empty() ? defaultDataDir() : fs::path(data);
    options.scripted = true;
    options.echoLog = false;
    options.savePath = fs::path();
    options.settingsPath = fs::path();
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
    }
    for (auto& e : errors)
        std::cout << e << "\n";
    if (!errors.empty())
        return 1;
    std::cout << options.dataDir.string() << ": no problems found\n";
    return 0;
}

int explore(const std::string& data)
{
    RuntimeOptions options;
    options.dataDir = data.empty() ? defaultDataDir() : fs::path(data);
    options.scripted = true;
    options.echoLog = false;
    options.savePath = fs::path();
    options.settingsPath = fs::path();
    Runtime runtime(options, game::registerGameBehaviours);
    std::vector<std::string> errors;
    if (!runtime.load(errors)) {
        for (auto& e : errors)
            std::cout << e << "\n";
        return 2;
    }
    game::RouteExplorer explorer(runtime.params(), runtime.scenario(), runtime.log());
    auto report = explorer.explore();
    std::cout << report.text();
    if (!report.endingsReachable()) {
        std::cout << "an ending cannot be reached\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app { "Tovrin: a romance visual novel with the gods of a small shrine." };
    app.require_subcommand(0, 1);

    PlayOptions playOptions;
    auto* playCommand = app.add_subcommand("play", "Play the game (the default), or run a play script");
    playCommand
        ->add_option("--script", playOptions.script, "Run a play script headless and check its expectations")
        ->check(CLI::ExistingFile);
    playCommand->add_option("--data", playOptions.data, "The data set folder (default: data/)");
    playCommand->add_option("--save", playOptions.save,
        "The save file (default: the user's data folder; "
        "a temporary file for play scripts)");
    playCommand->add_option(
        "--settings", playOptions.settings, "The settings file (default: ~/.config/tovrin/settings.toml)");
    playCommand->add_option(
        "--screenshot-dir", playOptions.screenshotDir, "Where `screenshot NAME` saves its PNGs");
    auto* textFlag = playCommand->add_flag("--text", playOptions.text, "Play in the terminal");
    playCommand->add_flag("--window", playOptions.window, "Play in a window")->excludes(textFlag);
    playCommand->add_flag("--quit-after-first-frame", playOptions.windowOptions.quitAfterFirstFrame,
        "Close the window once its first frame is shown (start-up measurements)");
    playCommand->add_option("--quit-after", playOptions.windowOptions.quitAfterSeconds,
        "Close the window after this many seconds (idle measurements)");

    std::string lintData;
    auto* lintCommand
        = app.add_subcommand("lint", "Check a data set: parameters, tables, scenarios and the scene");
    lintCommand->add_option("--data", lintData, "The data set folder (default: data/)");

    std::string exploreData;
    auto* exploreCommand = app.add_subcommand("explore",
        "Play every route headless, taking every option of every choice, and report which stories and "
        "endings can be reached and the affection range at each ending choice");
    exploreCommand->add_option("--data", exploreData, "The data set folder (default: data/)");

    CLI11_PARSE(app, argc, argv);
    if (*lintCommand)
        return lint(lintData);
    if (*exploreCommand)
        return explore(exploreData);
    return play(playOptions);
}
