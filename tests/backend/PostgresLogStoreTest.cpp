#include "backend/PostgresLogStore.h"

#include "backend/PostgresSchema.h"
#include "backend/ServerTestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tovrin;
using namespace tovrin::test;

TEST(PostgresLogStoreTest, ServerStoresEveryPostedLogInPostgres)
{
    const char* base = std::getenv("TOVRIN_TEST_PG");
    if (base == nullptr || *base == '\0') {
        GTEST_SKIP() << "TOVRIN_TEST_PG is not set: run the tests through scripts/run-tests.sh (make test), "
                        "which starts a PostgreSQL test cluster";
    }
    PostgresSchema schema(base);
    ASSERT_TRUE(schema.ready()) << schema.error();

    TempFolder folder;
    auto settings = testSettings(folder);
    settings.postgres = schema.connection();
    settings.batchMax = 700; // more than one INSERT statement per transaction
    constexpr int kPosts = 1500;
    std::string bad = "bad\xFF\xFE text with a NUL \0 inside";
    bad.push_back('\0');
    {
        RunningServer server(settings);
        EXPECT_NE(server->store()->name().find("postgresql"), std::string::npos);
        CurlHttp http(1000ms, 5000ms);
        for (int i = 0; i < kPosts; ++i) {
            std::string text = i == 7 ? bad : "message " + std::to_string(i) + " 本文";
            auto result = postForm(http, server.url("/viverivu/outPutLog.php"), { { "log", text } });
            ASSERT_EQ(result.status, 200) << result.body << result.error;
        }
        server->stop();
    }

    std::string error;
    auto store = PostgresLogStore::open(schema.connection(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->count(error), kPosts) << error;
    auto newest = store->newest(2, error);
    ASSERT_EQ(newest.size(), 2u) << error;
    EXPECT_EQ(newest[1].message, "message " + std::to_string(kPosts - 1) + " 本文");
    EXPECT_LT(newest[0].id, newest[1].id);
    EXPECT_EQ(newest[1].address, "127.0.0.1");
    EXPECT_EQ(newest[1].receivedAt.back(), 'Z');
    EXPECT_EQ(newest[1].receivedAt.size(), std::string("2026-12-24T05:00:00.000Z").size());
}

TEST(PostgresLogStoreTest, UnreachableDatabaseIsAClearStartErrorWithoutThePassword)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    settings.postgres
        = "host=" + folder.path().string() + " port=1 user=nobody password=hunter2 connect_timeout=2";
    GameServer server(settings, [](const std::string&) {});
    std::string error = server.start();
    EXPECT_NE(error.find("cannot open the log store"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
    EXPECT_FALSE(server.running());

    // A malformed string is refused without libpq's text, which could quote the password.
    settings.postgres = "postgresql://nobody:hunter%zz2@127.0.0.1:1/x";
    GameServer malformed(settings, [](const std::string&) {});
    error = malformed.start();
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter"), std::string::npos) << error;
}

TEST(PostgresLogStoreTest, BothWriteMethodsKeepEveryCharacterAndAreAllOrNothing)
{
    const char* base = std::getenv("TOVRIN_TEST_PG");
    if (base == nullptr || *base == '\0') {
        GTEST_SKIP() << "TOVRIN_TEST_PG is not set: run the tests through scripts/run-tests.sh (make test)";
    }
    const std::string awkward[]
        = { "tab\there", "line\nbreak\r\n", "back\\slash \\N \\.", "quote ' \" $1", "本文のログ", "" };
    for (PostgresWrite method : { PostgresWrite::PipelinedInsert, PostgresWrite::Copy }) {
        SCOPED_TRACE(method == PostgresWrite::Copy ? "copy" : "pipelined insert");
        PostgresSchema schema(base);
        ASSERT_TRUE(schema.ready()) << schema.error();
        std::string error;
        auto store = PostgresLogStore::open(schema.connection(), error);
        ASSERT_TRUE(store) << error;
        store->setWriteMethod(method);
        std::vector<LogRecord> batch;
        for (const std::string& text : awkward) {
            LogRecord record;
            record.receivedAt = "2026-12-24T05:00:00.123Z";
            record.address = "127.0.0.1";
            record.message = text;
            record.truncated = text.empty();
            batch.push_back(record);
        }
        ASSERT_TRUE(store->append(batch).ok());
        auto stored = store->newest(100, error);
        ASSERT_EQ(stored.size(), batch.size()) << error;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(stored[i].message, batch[i].message);
            EXPECT_EQ(stored[i].truncated, batch[i].truncated);
            EXPECT_EQ(stored[i].receivedAt, batch[i].receivedAt);
        }
        // One bad row (a time the database refuses) keeps the whole batch out, and
        // the connection serves the next batch.
        batch[2].receivedAt = "not a time";
        StoreResult refused = store->append(batch);
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.rejectedRows);
        EXPECT_EQ(store->count(error), static_cast<std::int64_t>(std::size(awkward))) << error;
        batch[2].receivedAt = "2026-12-24T05:00:01.000Z";
        EXPECT_TRUE(store->append(batch).ok());
        EXPECT_EQ(store->count(error), static_cast<std::int64_t>(2 * std::size(awkward))) << error;
    }
}
