/*
 * Checks which request paths a scanned web folder answers, with which headers and which copy of a
 * file, and how a client's held copy is recognised by its tag. Both tests write a small site into
 * a temporary folder, scan it, and call answer with the path, the accepted encodings and the tag
 * the client holds. The response is filled in through the last argument, while the return value
 * says whether the path was served at all.
 */
#include "backend/WebFolder.h"

#include "ServerTestSupport.h"
#include "backend/RequestRouter.h"

#include <gtest/gtest.h>

using namespace tovrin;
using namespace tovrin::test;

namespace {

// The name must match exactly, case included, and the first match wins. A missing header gives an
// empty string, which is how the rows without a Content-Encoding are checked.
std::string header(const ServerResponse& response, const std::string& name)
{
    for (const auto& [key, value] : response.headers)
        if (key == name)
            return value;
    return {};
}

} // namespace

TEST(WebFolderTest, FilesWithTheirTypesTheCompressedCopyTheClientTakesAndNothingElse)
{
    TempFolder folder;
    folder.write("site/index.html", "<!doctype html>");
    folder.write("site/tovrin-web.wasm", "\0asm");
    folder.write("site/tovrin-web.wasm.br", "br bytes");
    folder.write("site/tovrin-web.wasm.gz", "gz bytes");
    folder.write("site/images/logo.png", "png");
    folder.write("site/.hidden", "secret");
    // Lies beside the scanned folder, so the rows with ".." in their path aim at a file that does
    // exist.
    folder.write("outside.txt", "outside");
    std::string error;
    auto web = WebFolder::scan(folder.path() / "site", error);
    ASSERT_TRUE(web) << error;

    struct Case {
        const char* path;
        const char* acceptEncoding;
        bool served;
        const char* type;
        const char* encoding; // "" for none
        const char* file; // what is sent, relative to the site
    };
    // With all encodings accepted the br copy is taken. In "br;q=0, gzip;q=0.5" the zero rules br
    // out, which leaves gzip. The logo has no compressed copy, so it goes out plain even to a
    // client that accepts br.
    const Case cases[] = {
        { "/", "", true, "text/html; charset=utf-8", "", "index.html" },
        { "/index.html", "gzip", true, "text/html; charset=utf-8", "", "index.html" },
        { "/tovrin-web.wasm", "gzip, deflate, br", true, "application/wasm", "br", "tovrin-web.wasm.br" },
        { "/tovrin-web.wasm", "gzip", true, "application/wasm", "gzip", "tovrin-web.wasm.gz" },
        { "/tovrin-web.wasm", "br;q=0, gzip;q=0.5", true, "application/wasm", "gzip", "tovrin-web.wasm.gz" },
        { "/tovrin-web.wasm", "", true, "application/wasm", "", "tovrin-web.wasm" },
        { "/images/logo.png", "br", true, "image/png", "", "images/logo.png" },
        // Not files of the build: the copies by name, hidden files, the way out, missing files.
        { "/tovrin-web.wasm.br", "br", false, "", "", "" },
        { "/.hidden", "", false, "", "", "" },
        { "/../outside.txt", "", false, "", "", "" },
        { "/images/../../outside.txt", "", false, "", "", "" },
        { "/missing.js", "", false, "", "", "" },
    };
    for (const Case& c : cases) {
        ServerResponse response;
        bool served = web->answer(c.path, c.acceptEncoding, "", response);
        ASSERT_EQ(served, c.served) << c.path;
        // The remaining columns of a refused row are only fillers, so the response is not looked
        // at.
        if (!served)
            continue;
        EXPECT_EQ(response.status, 200) << c.path;
        // The type is that of the file asked for, even when a .br or .gz copy is sent; the
        // encoding is told by its own header.
        EXPECT_EQ(response.contentType, c.type) << c.path;
        EXPECT_EQ(header(response, "Content-Encoding"), c.encoding) << c.path << " " << c.acceptEncoding;
        ASSERT_TRUE(response.file) << c.path;
        EXPECT_EQ(response.file->filename(), std::filesystem::path(c.file).filename()) << c.path;
        EXPECT_EQ(header(response, "Cache-Control"), "no-cache");
        // One URL can give br, gzip or plain bytes, so a cache has to keep the answers apart by
        // the request's Accept-Encoding. The header is expected on plain answers too.
        EXPECT_EQ(header(response, "Vary"), "Accept-Encoding");
    }
}

TEST(WebFolderTest, AClientWithTheFileGetsNotModifiedAndANewBuildAnotherTag)
{
    TempFolder folder;
    folder.write("site/tovrin-page.js", "one");
    std::string error;
    auto web = WebFolder::scan(folder.path() / "site", error);
    ASSERT_TRUE(web) << error;
    ServerResponse first;
    ASSERT_TRUE(web->answer("/tovrin-page.js", "", "", first));
    std::string etag = header(first, "ETag");
    ASSERT_FALSE(etag.empty());

    ServerResponse again;
    ASSERT_TRUE(web->answer("/tovrin-page.js", "", etag, again));
    EXPECT_EQ(again.status, 304);
    // A 304 carries no body, so no file may be attached.
    EXPECT_FALSE(again.file);

    // The new text is as long as the old one, so a tag made from the size alone would not change
    // and the test would fail.
    folder.write("site/tovrin-page.js", "two");
    auto rebuilt = WebFolder::scan(folder.path() / "site", error);
    ASSERT_TRUE(rebuilt) << error;
    ServerResponse updated;
    // Sends the old build's tag, which must no longer match and so brings the whole file.
    ASSERT_TRUE(rebuilt->answer("/tovrin-page.js", "", etag, updated));
    EXPECT_EQ(updated.status, 200);
    EXPECT_NE(header(updated, "ETag"), etag);
}
