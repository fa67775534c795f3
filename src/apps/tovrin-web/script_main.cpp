// `tovrin-script.js`: the web build's play-script runner under node. Runs each
// play script named on the command line against a fresh game (scripted
// services, a throw-away save), as `tovrin play --script` does, and prints a
// verdict per script and a summary line. The game is a ScriptedGame, as in the
// page's runner.

#include "frontend/script/ScriptRunner.h"
#include "frontend/web/ScriptedGame.h"
#include "platform/Runtime.h"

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
    ScriptedGame game(data, scratch, false);
    std::vector<std::string> errors;
    if (!game.load(errors)) {
        std::cout << script.string() << ": the game cannot start:\n";
        for (auto& e : errors)
            std::cout << "  " << e << "\n";
        return 2;
    }
    ScriptRunner runner(game.runtime(), std::cout);
    int status = runner.runFile(script.string());
    if (status != 0)
        runner.printRecentLog();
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
