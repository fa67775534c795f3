#pragma once
// The game as the web build's play-script runners play it (under node and in
// the page): scripted services, a throw-away save in a scratch folder, and
// the game's server as a test server answered in-process (LoopbackHttp: the
// version check passes, there is no manifest, so the game plays with the data
// set it has; `server answer` / `server down` in a script change it). No
// request leaves the program. The save transfer uses a folder of the scratch
// folder, so a script never waits on a file picker.

#include "frontend/script/ScriptedServer.h"
#include "frontend/web/LoopbackHttp.h"
#include "platform/params/FolderSaveTransfer.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/SystemDialog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovrin {

class AssetFiles;
class Runtime;

class ScriptedGame {
public:
    // `loadedByPage`: pictures and music come from the page, not the data folder.
    ScriptedGame(const std::filesystem::path& data, const std::filesystem::path& scratch, bool loadedByPage);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // Loads the game; false with the reasons in `errors`.
    bool load(std::vector<std::string>& errors);
    Runtime& runtime() { return *m_runtime; }

private:
    LoopbackHttp m_network;
    ServerHttp m_http;
    SystemDialog m_dialog;
    ScriptedServer m_server;
    FolderSaveTransfer m_transfer;
    std::unique_ptr<Runtime> m_runtime;
    std::unique_ptr<AssetFiles> m_assets;
};

} // namespace tovrin
