// `tovrin-script.js`: the web build's play-script runner under node. Runs each
// play script named on the command line against a fresh game (scripted
// services, a throw-away save), as `tovrin play --script` does, and prints a
// verdict per script and a summary line. The game's server is a test server
// answered in-process; `server answer` / `server down` in a script change it.

#include "frontend/script/ScriptRunner.h"
#include "frontend/script/ScriptedServer.h"
#include "frontend/web/LoopbackHttp.h"
#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/params/FolderSaveTransfer.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/SystemDialog.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

const char* kUsage
    = "usage: node --no-experimental-fetch tovrin-script.js [--data DIR] SCRIPT.play...\n"
      "Runs each play script against the web build of the game; exit status 0 when all pass.\n";

int runOne(const fs::path& data, const fs::path& script, const fs::path& scratch)
{
    std::error_code ec;
    fs::create_directories(scratch, ec);
    RuntimeOptions options;
    options.dataDir = data;
    options.scripted = true;
    options.echoLog = false;
    options.settingsPath = fs::path();
    options.savePath = scratch / "save.sqlite";

    LoopbackHttp network;
    ServerHttp http(network, nullptr);
    SystemDialog dialog(SystemDialog::languageFromEnvironment());
    // The stand-in for the embedded server: the version check passes, there
    // is no manifest, so the game plays with the data set it has.
    ScriptedServer server;
    http.setBaseAddress(server.baseUrl());

    Runtime runtime(options, game::registerGameBehaviours);
    runtime.log().setRecording(true);
    AssetFiles assets(data, scratch / "cache", &http, &runtime.log());
    runtime.setService(static_cast<HttpClient*>(&http));
    runtime.setService(&dialog);
    runtime.setService(&assets);
    FolderSaveTransfer transfer(scratch / "transfer");
    runtime.setService(&transfer);
    std::vector<std::string> errors;
    if (!runtime.load(errors)) {
        std::cout << script.string() << ": the game cannot start:\n";
        for (auto& e : errors)
            std::cout << "  " << e << "\n";
        return 2;
    }
    ScriptRunner runner(runtime, std::cout);
    int status = runner.runFile(script.string());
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

} // namespace

int main(int argc, char** argv)
{
    fs::path data = "data";
    std::vector<fs::path> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
            continue;
        }
        if (arg.rfind("--", 0) == 0) {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
        scripts.emplace_back(arg);
    }
    if (scripts.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "tovrin-web-XXXXXX").string();
    fs::path scratch;
    if (char* made = mkdtemp(pattern.data()))
        scratch = made;
    else
        scratch = fs::temp_directory_path() / "tovrin-web";
    int passed = 0, failed = 0;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        int status = runOne(data, scripts[i], scratch / std::to_string(i));
        std::cout << (status == 0 ? "PASS " : "FAIL ") << scripts[i].filename().string() << "\n";
        (status == 0 ? passed : failed) += 1;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
