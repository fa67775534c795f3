// The data version the server answers with: from its settings or its data
// folder, and a refusal to start when the two disagree.

#include "backend/ServerTestSupport.h"
#include "support/RawHttp.h"

#include <gtest/gtest.h>

using namespace tovrin;
using namespace tovrin::test;

namespace {

// A small params table in tab-separated form: the header, one unrelated row, and the row that
// declares the data version.
std::string paramsDeclaring(const std::string& version)
{
    return "name\ttype\tvalue\nchara_id\tint\t0\nasset_utage_ver\tstring\t" + version + "\n";
}

} // namespace

TEST(DataVersionTest, TheSettingsOrTheDataFolderNameTheVersion)
{
    struct Case {
        const char* name;
        std::string setting;
        std::string declared; // empty: the folder has no params table
        bool folder;
        std::string version; // empty: the server refuses to start
    };
    // A version in the settings or in the folder is enough, and equal ones agree. "1" against
    // "1.0.0" is a conflict, as versions are compared as text, and with neither the server falls
    // back to "1".
    const Case cases[] = {
        { "the folder's own", "", "1.0.0", true, "1.0.0" },
        { "the same in both", "1.0.0", "1.0.0", true, "1.0.0" },
        { "the settings differ from the folder", "1", "1.0.0", true, "" },
        { "a folder that declares none", "7", "", true, "7" },
        { "neither", "", "", true, "1" },
        { "no folder", "", "", false, "1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (!c.declared.empty())
            folder.write("data/params/params.tsv", paramsDeclaring(c.declared));
        // Written in every case, so the data folder exists even where no params table declares a
        // version.
        folder.write("data/texts/Credit.txt", "credits");
        ServerSettings settings = testSettings(folder);
        settings.dataVersion = c.setting;
        if (c.folder)
            settings.dataFolder = folder.path() / "data";
        GameServer server(settings, [](const std::string&) {});
        std::string error = server.start();
        if (c.version.empty()) {
            EXPECT_FALSE(server.running());
            // The refusal must quote both versions and name the data_version setting, so that
            // whoever runs the server can see what disagrees and where to change it.
            EXPECT_NE(error.find("\"" + c.setting + "\""), std::string::npos) << error;
            EXPECT_NE(error.find("\"" + c.declared + "\""), std::string::npos) << error;
            EXPECT_NE(error.find("data_version"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        CurlHttp http(std::chrono::milliseconds(1000), std::chrono::milliseconds(3000));
        auto answer = [&](const std::string& version) {
            return postForm(http, server.baseUrl() + "/viverivu/verCheck.php",
                { { "appVer", "2" }, { "assetUtageVer", version } })
                .body;
        };
        EXPECT_EQ(answer(c.version), "ok");
        EXPECT_EQ(answer(c.version + ".1"), "errorUtageAsset");
        // The manifest must name the same version as the check, or a client would update to data
        // that the check then refuses.
        auto manifest = http.get(server.baseUrl() + "/assets/manifest.json");
        EXPECT_NE(manifest.body.find("\"dataVersion\": \"" + c.version + "\""), std::string::npos)
            << manifest.body;
    }
}

TEST(DataVersionTest, AHandlersBadRequestEndsTheConnection)
{
    TempFolder folder;
    RunningServer server(testSettings(folder));
    // HTTP/1.1 keeps the connection by default; the 400 must end it anyway.
    const std::string requests[] = {
        "POST /viverivu/verCheck.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\n"
        "Content-Length: 8\r\n\r\nappVer=2",
        "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\n"
        "Content-Length: 5\r\n\r\nnolog",
        "GET /assets/files/a/../b HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    // Three handlers, each with a request it refuses itself: a missing version field, a missing
    // log field, and a path with dot-dot in it. None of them asks for the connection to be closed.
    for (const auto& request : requests) {
        SCOPED_TRACE(request);
        auto started = std::chrono::steady_clock::now();
        // Reads until the server closes; a kept connection would run into the 5 s read time-out.
        std::string reply = sendRawRequest(server->port(), request);
        // The bound lies well below the 5 s read time-out, so a reply that came only through that
        // time-out fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    }
}
