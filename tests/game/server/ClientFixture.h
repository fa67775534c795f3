#pragma once
// The game's server connection for tests, as `tovrin play` sets it up: the
// real HTTP client (short time-outs), the system dialog and the asset files
// with a throw-away download cache, pointed at a server on a loopback port.
//
//     RecordingServer server(httpReply("200 OK", "errorSystem"));
//     ClientFixture client(server.url(""));
//     TestGame game(dataDir(), "scene/game.json", client.prepare());

#include "platform/Runtime.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/SystemDialog.h"
#include "support/TempFolder.h"
#include "support/TestGame.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tovrin::test {

using ScratchFolder = TempFolder;

class ClientFixture {
public:
    explicit ClientFixture(
        std::string baseAddress, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
        : m_base(std::move(baseAddress))
        , m_curl(std::chrono::milliseconds(1000), timeout)
    { }

    // Sets the services on the runtime before it loads; `bundled` is the data set's folder.
    std::function<void(Runtime&)> prepare(std::filesystem::path bundled = dataDir(), bool withDialog = true)
    {
        return [this, bundled, withDialog](Runtime& runtime) {
            http = std::make_unique<ServerHttp>(m_curl, &runtime.log());
            http->setBaseAddress(m_base);
            assets = std::make_unique<AssetFiles>(bundled, cacheFolder(), http.get(), &runtime.log());
            runtime.setService(static_cast<HttpClient*>(http.get()));
            if (withDialog)
                runtime.setService(&dialog);
            runtime.setService(assets.get());
        };
    }

    // The asset files and the server link go before the client they hold requests of.
    ~ClientFixture()
    {
        assets.reset();
        http.reset();
    }

    std::filesystem::path cacheFolder() const { return m_scratch.path() / "cache"; }

    std::unique_ptr<ServerHttp> http;
    std::unique_ptr<AssetFiles> assets;
    SystemDialog dialog { SystemLanguage::Japanese };

private:
    std::string m_base;
    CurlHttpClient m_curl;
    ScratchFolder m_scratch;
};

// Runs frames until `done` holds or `seconds` of frame time have passed.
inline bool runUntil(TestGame& game, const std::function<bool()>& done, double seconds = 5)
{
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done())
            return true;
        game.frames(1);
    }
    return done();
}

} // namespace tovrin::test
