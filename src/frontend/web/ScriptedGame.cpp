/*
 * Builds a runtime in scripted mode together with the services it uses, keeping the save, cache
 * and transfer folders under one scratch folder. The constructor sets up everything without
 * loading the game, so load() must follow and its result be checked.
 */
#include "frontend/web/ScriptedGame.h"

#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"

namespace fs = std::filesystem;

namespace tovrin {

ScriptedGame::ScriptedGame(const fs::path& data, const fs::path& scratch, bool loadedByPage)
    : m_http(m_network, nullptr)
    , m_dialog(SystemDialog::languageFromEnvironment())
    , m_transfer(scratch / "transfer")
{
    std::error_code ec;
    fs::create_directories(scratch, ec);
    RuntimeOptions options;
    options.dataDir = data;
    options.scripted = true;
    options.echoLog = false;
    options.settingsPath = fs::path();
    options.savePath = scratch / "save.sqlite";
    m_http.setBaseAddress(m_server.baseUrl());
    m_runtime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
    m_runtime->log().setRecording(true);
    // Built after the runtime, whose log it is given.
    m_assets = std::make_unique<AssetFiles>(data, scratch / "cache", &m_http, &m_runtime->log());
    if (loadedByPage)
        m_assets->setLoadedByFrontEnd([](const std::string& path) {
            // Everything under images/ counts as the page's, but under audio/ just the .ogg files:
            // "audio/a.ogg" does, "audio/a.wav" does not.
            return path.rfind("images/", 0) == 0 || (path.rfind("audio/", 0) == 0 && path.ends_with(".ogg"));
        });
    m_runtime->setService(static_cast<HttpClient*>(&m_http));
    m_runtime->setService(&m_dialog);
    m_runtime->setService(m_assets.get());
    m_runtime->setService(&m_transfer);
}

// Defined here, where Runtime and AssetFiles can be complete types, which unique_ptr needs to
// delete them.
ScriptedGame::~ScriptedGame() = default;

bool ScriptedGame::load(std::vector<std::string>& errors)
{
    return m_runtime->load(errors);
}

} // namespace tovrin
