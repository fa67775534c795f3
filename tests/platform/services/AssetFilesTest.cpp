// The asset files' manifest, their choice of what to download, the hash check
// and the cache, with a real HTTP client and a server on a loopback port.

#include "platform/services/AssetFiles.h"

#include "platform/services/CurlHttpClient.h"
#include "platform/services/ServerHttp.h"
#include "support/RawHttp.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

namespace fs = std::filesystem;

using Scratch = test::TempFolder;

// Binary mode keeps the bytes as they are on disk. A missing file gives an empty string, not an
// error.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, since ofstream does not. The stream is a temporary, so the
// file is flushed and closed when the statement ends.
void write(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Takes hash and size from the content the file ought to have, so a test can ask for bytes other
// than those the server sends. The version is independent of the content: the same bytes can be
// listed under two versions.
AssetFile entry(const std::string& path, const std::string& content, const std::string& version)
{
    AssetFile file;
    file.path = path;
    file.sha256 = AssetFiles::sha256Hex(content);
    file.size = content.size();
    file.version = version;
    file.download = true;
    return file;
}

// A server that gives one fixed body, with the client that talks to it. The order of the members
// matters: http uses curl, so it is built after curl and destroyed before it.
struct Served {
    explicit Served(const std::string& body)
        : server(httpReply("200 OK", body))
        , curl(std::chrono::milliseconds(1000), std::chrono::milliseconds(2000))
        , http(curl, nullptr)
    {
        http.setBaseAddress(server.url(""));
    }
    RecordingServer server;
    CurlHttpClient curl;
    ServerHttp http;
};

// Downloads the file as the game does, dispatching until the result is in.
bool download(AssetFiles& assets, Served& served, const AssetFile& file)
{
    // Empty means no result yet, which the loop must tell apart from false, a failed download.
    std::optional<bool> done;
    auto handle = assets.download(file, [&](bool ok) { done = ok; });
    // At most 500 waits of up to 10 ms, about 5 s, so a result that never comes ends as false
    // instead of hanging the test.
    for (int i = 0; i < 500 && !done; ++i) {
        served.http.waitForResults(std::chrono::milliseconds(10));
        served.http.dispatch();
    }
    return done.value_or(false);
}

TEST(AssetFiles, Sha256OfKnownTexts)
{
    EXPECT_EQ(AssetFiles::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(
        AssetFiles::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AssetFiles, ManifestsWithUnsafeOrMalformedEntriesAreRefusedWithWhatWasWrong)
{
    // Matches no real content; parsing accepts it because only its form is judged there.
    const std::string hash(64, 'a');
    // The size goes in without quotes, so -1 becomes a JSON number. The path is not escaped: the
    // four backslashes in the case below are two in the JSON text and one in the parsed path.
    auto manifest = [&](const std::string& path, const std::string& sha, const std::string& size) {
        return R"({"dataVersion": "1", "files": [{"path": ")" + path + R"(", "sha256": ")" + sha
            + R"(", "size": )" + size + "}]}";
    };
    const struct {
        std::string text;
        const char* error; // empty: accepted
    } cases[] = {
        { manifest("images/a.png", hash, "3"), "" },
        { manifest("../outside.txt", hash, "3"), "unsafe path \"../outside.txt\"" },
        { manifest("/etc/passwd", hash, "3"), "unsafe path" },
        { manifest("images//a.png", hash, "3"), "unsafe path" },
        { manifest("images/./a.png", hash, "3"), "unsafe path" },
        { manifest("images\\\\a.png", hash, "3"), "unsafe path" },
        { manifest("images/a.png", "ABC", "3"), "\"sha256\" is not 64 lower-case hex digits" },
        { manifest("images/a.png", hash, "-1"), "\"size\" is not a byte count" },
        { R"({"files": 3})", "no list \"files\"" },
        { "<html>", "not a JSON object" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto parsed = AssetFiles::parseManifest(c.text, error);
        if (std::string(c.error).empty()) {
            // Must stop here on failure, because the next line dereferences the result.
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->files.at(0).version, "1") << "a file without a version takes the data version";
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Follows one update from choosing files to clearing the cache. The bundled folder starts with a
// file that is up to date, one that is old and one the manifest does not list; the cache starts
// empty.
TEST(AssetFiles, DownloadsWhatNeitherTheCacheNorTheBundledDataHoldsAndUsesItOnceCommitted)
{
    Scratch bundled, cache;
    write(bundled.path() / "same.txt", "same");
    write(bundled.path() / "changed.txt", "old text");
    write(bundled.path() / "texts" / "only-bundled.txt", "kept");
    // Both downloads get this same body, which is why changed.txt and fresh.txt are listed with
    // the same content.
    Served served("new text");
    AssetFiles assets(bundled.path(), cache.path(), &served.http, nullptr);

    AssetManifest manifest;
    manifest.dataVersion = "2";
    manifest.files = { entry("same.txt", "same", "2"), entry("changed.txt", "new text", "2"),
        entry("fresh.txt", "new text", "2") };
    // same.txt is left out because its bundled bytes already match the manifest; changed.txt
    // differs and fresh.txt is nowhere. The result keeps the manifest's order.
    auto missing = assets.missing(manifest);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].path, "changed.txt");
    EXPECT_EQ(missing[1].path, "fresh.txt");
    EXPECT_FALSE(assets.inUse(manifest));

    ASSERT_TRUE(download(assets, served, missing[0]));
    // The downloaded file counts as current already, though read() does not use it until the
    // commit.
    EXPECT_TRUE(assets.isCurrent(missing[0]));
    std::string problem;
    // Not every file is at hand: no set, and the data in use stays whole.
    EXPECT_FALSE(assets.commit(manifest, problem));
    EXPECT_NE(problem.find("fresh.txt"), std::string::npos) << problem;
    EXPECT_EQ(*assets.read("changed.txt"), "old text");

    ASSERT_TRUE(download(assets, served, missing[1]));
    ASSERT_TRUE(assets.commit(manifest, problem)) << problem;
    EXPECT_EQ(assets.setVersion(), "2");
    EXPECT_TRUE(assets.inUse(manifest));
    // After the commit dataFolder() is the folder of the set, no longer the bundled one.
    EXPECT_EQ(assets.locate("changed.txt")->parent_path(), assets.dataFolder());
    // The last entry is not in the manifest: a file known only to the bundled data must stay
    // readable beside the set.
    const std::pair<const char*, const char*> inUse[] = { { "changed.txt", "new text" },
        { "fresh.txt", "new text" }, { "same.txt", "same" }, { "texts/only-bundled.txt", "kept" } };
    for (auto [path, text] : inUse)
        EXPECT_EQ(assets.read(path).value_or("(none)"), text) << path;
    EXPECT_EQ(readFile(bundled.path() / "changed.txt"), "old text") << "the bundled data was changed";

    // The set survives a restart; another version of the same bytes is downloaded again.
    AssetFiles again(bundled.path(), cache.path(), &served.http, nullptr);
    EXPECT_EQ(again.setVersion(), "2");
    EXPECT_EQ(*again.read("fresh.txt"), "new text");
    EXPECT_FALSE(again.isCurrent(entry("changed.txt", "new text", "3")));

    // Clearing the cache drops the set with its files: changed.txt falls back to the bundled text,
    // and fresh.txt, which was only ever downloaded, is gone.
    EXPECT_TRUE(again.DeleteAllCache());
    EXPECT_EQ(again.setVersion(), "");
    EXPECT_EQ(again.dataFolder(), bundled.path());
    EXPECT_EQ(*again.read("changed.txt"), "old text");
    EXPECT_FALSE(again.locate("fresh.txt"));
}

// The browser page loads pictures itself: they are neither downloaded nor put
// into the set, while a changed text still is.
TEST(AssetFiles, FilesTheFrontEndLoadsItselfAreNotDownloaded)
{
    Scratch bundled, cache;
    write(bundled.path() / "changed.txt", "old text");
    Served served("new text");
    AssetFiles assets(bundled.path(), cache.path(), &served.http, nullptr);
    // rfind() from position 0 can match only at the start, so this is a prefix test:
    // "images/bg.png" passes, "old/images/bg.png" would not.
    assets.setLoadedByFrontEnd([](const std::string& path) { return path.rfind("images/", 0) == 0; });
    AssetManifest manifest;
    manifest.dataVersion = "2";
    manifest.files = { entry("changed.txt", "new text", "2"), entry("images/bg.png", "png bytes", "2") };
    auto missing = assets.missing(manifest);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].path, "changed.txt");
    EXPECT_FALSE(assets.inUse(manifest));
    ASSERT_TRUE(download(assets, served, missing[0]));
    std::string problem;
    // The commit succeeds although images/bg.png is not at hand; a missing file of any other kind
    // would stop it, as fresh.txt does in the test above.
    ASSERT_TRUE(assets.commit(manifest, problem)) << problem;
    EXPECT_EQ(*assets.read("changed.txt"), "new text");
    EXPECT_FALSE(assets.locate("images/bg.png"));
    // The committed set is the one in use: nothing is fetched or committed again.
    EXPECT_TRUE(assets.inUse(manifest));
}

TEST(AssetFiles, ARefusedSetGivesWayToTheBundledDataAndIsNotCommittedAgain)
{
    Scratch bundled, cache;
    write(bundled.path() / "a.txt", "old");
    Served served("new");
    AssetFiles assets(bundled.path(), cache.path(), &served.http, nullptr);
    AssetManifest manifest;
    manifest.dataVersion = "2";
    manifest.files = { entry("a.txt", "new", "2") };
    ASSERT_TRUE(download(assets, served, manifest.files[0]));
    std::string problem;
    ASSERT_TRUE(assets.commit(manifest, problem)) << problem;
    // Noted before the refusal, which points dataFolder() back at the bundled data and deletes
    // this folder.
    auto setFolder = assets.dataFolder();

    assets.refuseSet("params/params.tsv:3: unknown type");
    EXPECT_EQ(assets.dataFolder(), bundled.path());
    EXPECT_EQ(*assets.read("a.txt"), "old");
    EXPECT_FALSE(fs::exists(setFolder));
    EXPECT_TRUE(assets.refused(manifest));
    // A second object on the same cache folder stands for a restart, so the refusal has to be kept
    // on disk and not just in memory.
    AssetFiles again(bundled.path(), cache.path(), &served.http, nullptr);
    EXPECT_TRUE(again.refused(manifest));
    EXPECT_EQ(again.setVersion(), "");
    // A fresh start (the version check's re-download) forgets the refusal.
    again.DeleteAllCache();
    EXPECT_FALSE(again.refused(manifest));
}

TEST(AssetFiles, AFileThatFailsItsCheckIsNeverPutIntoTheCache)
{
    Scratch bundled, cache;
    // All cases want the 9 bytes of "good text". "evil text" has 9 bytes too, so only the hash can
    // tell them apart; "good" has 4; the last body is longer than the wanted size plus
    // kDownloadMargin.
    const struct {
        const char* name;
        std::string served;
        AssetFile wanted;
    } cases[] = {
        { "other bytes", "evil text", entry("a.txt", "good text", "1") },
        { "cut short", "good", entry("a.txt", "good text", "1") },
        { "far longer than the manifest says", std::string(AssetFiles::kDownloadMargin + 100, 'x'),
            entry("a.txt", "good text", "1") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Served served(c.served);
        AssetFiles assets(bundled.path(), cache.path(), &served.http, nullptr);
        std::vector<std::string> failed;
        auto handle = assets.SetLoadErrorHandler([&](const AssetFile& f) { failed.push_back(f.path); });
        EXPECT_FALSE(download(assets, served, c.wanted));
        // Exactly one report per failed download, naming the file that was wanted.
        EXPECT_EQ(failed, std::vector<std::string> { "a.txt" });
        EXPECT_FALSE(assets.locate("a.txt"));
        // No partial file may stay behind either.
        EXPECT_FALSE(fs::exists(cache.path() / "files" / "a.txt.part"));
    }
}

TEST(AssetFiles, TheLastHandlerTakesFailuresAndTheOneBeforeTakesOverWhenItGoes)
{
    Scratch bundled;
    // Neither a cache folder nor a client is needed here: reading a file that does not exist is a
    // load failure in itself.
    AssetFiles assets(bundled.path(), fs::path(), nullptr, nullptr);
    std::vector<std::string> calls;
    auto first = assets.SetLoadErrorHandler([&](const AssetFile&) { calls.push_back("first"); });
    {
        // The handler lasts as long as its handle, so the end of this block takes it away and
        // "first" is in charge again.
        auto second = assets.SetLoadErrorHandler([&](const AssetFile&) { calls.push_back("second"); });
        assets.read("missing.txt");
    }
    assets.read("missing.txt");
    // With both handles gone the third failure reaches nobody, but it is still counted: two calls,
    // three errors.
    first.reset();
    assets.read("missing.txt");
    EXPECT_EQ(calls, (std::vector<std::string> { "second", "first" }));
    EXPECT_EQ(assets.loadErrorCount(), 3u);
}

TEST(AssetFiles, AFailureInsideTheHandlerIsHandedOverAfterItAndBounded)
{
    Scratch bundled;
    AssetFiles assets(bundled.path(), fs::path(), nullptr, nullptr);
    int depth = 0, deepest = 0, calls = 0;
    // depth goes up on entry and down on exit, so deepest would reach 2 if ReloadFile() called the
    // handler from within itself. A depth of 1 shows that the new failure waits until the handler
    // has returned.
    auto handle = assets.SetLoadErrorHandler([&](const AssetFile& file) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        assets.ReloadFile(file); // fails at once, every time
        --depth;
    });
    assets.read("missing.txt");
    EXPECT_EQ(deepest, 1);
    // The first failure and the 15 that follow from it; then the chain is cut, which would
    // otherwise never end.
    EXPECT_EQ(calls, 16);
}

} // namespace
} // namespace tovrin::test
