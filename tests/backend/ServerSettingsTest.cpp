#include "backend/ServerSettings.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tovrin;

TEST(ServerSettingsTest, ExampleFileLoadsWithPathsFromItsFolder)
{
    std::filesystem::path file = std::filesystem::path(TOVRIN_SOURCE_DIR) / "config" / "tovrin-server.toml";
    auto loaded = loadServerSettings(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const ServerSettings& s = loaded.settings;
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.minimumAppVersion, "2");
    EXPECT_EQ(s.dataFolder, file.parent_path() / "../data");
    EXPECT_EQ(s.sqlitePath, file.parent_path() / "tovrin-logs.sqlite");
    EXPECT_EQ(s.batchDelay, std::chrono::milliseconds(20));
    EXPECT_EQ(s.acknowledge, Acknowledge::Durable);
    EXPECT_TRUE(s.postgres.empty());
}

TEST(ServerSettingsTest, MistakesNameTheFileLineAndKey)
{
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        { "[server]\nport = 70000\n", "s.toml:2: server.port: must be between 0 and 65535" },
        { "[server]\nport = \"80\"\n", "s.toml:2: server.port: expected an integer" },
        { "[server]\nport = 80e80\n", "s.toml:2: server.port: expected an integer" },
        { "[limits]\nrate_limit_per_second = nan\n",
            "limits.rate_limit_per_second: expected a finite number" },
        { "[limits]\nrate_limit_burst = inf\n", "limits.rate_limit_burst: expected a finite number" },
        { "[limits]\n\nmax_body = 10\n", "s.toml:3: unknown key limits.max_body" },
        { "[sever]\nport = 1\n", "unknown section [sever]" },
        { "[server]\ntrusted_proxies = [\"127.0.0.1\", \"10.0.0.1/8\"]\n",
            "s.toml:2: server.trusted_proxies: \"10.0.0.1/8\" has address bits set beyond its /8 prefix" },
        { "[server]\ntrusted_proxies = \"10.0.0.0/8\"\n", "server.trusted_proxies: expected a list of" },
        { "[server]\ntrusted_proxies = [8]\n", "server.trusted_proxies: expected a list of texts" },
        { "[versions]\nminimum_app_version = true\n", "versions.minimum_app_version: expected a version" },
        { "[server\n", "s.toml:1:" },
        { "[storage]\nacknowledge = \"later\"\n", "s.toml:2: storage.acknowledge: expected \"durable\" or" },
        { "[storage]\nacknowledge = 1\n", "storage.acknowledge: expected \"durable\" or" },
        { "[storage]\nsqlite_sync = \"off\"\n", "storage.sqlite_sync: expected \"full\" or \"normal\"" },
        { "[storage]\npostgres = \"a\"\npostgres_env = \"B\"\n", "both set" },
        { "[storage]\npostgres_env = \"TOVRIN_SURELY_UNSET_VARIABLE\"\n",
            "TOVRIN_SURELY_UNSET_VARIABLE, which is not set" },
    };
    for (const Case& c : cases) {
        auto parsed = parseServerSettings(c.text, "/srv", "s.toml");
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << "\n-> " << parsed.error;
    }
}

TEST(ServerSettingsTest, ConnectionStringComesFromTheNamedVariable)
{
    ::setenv("TOVRIN_SETTINGS_TEST_PG", "host=db password=s3cret", 1);
    auto parsed
        = parseServerSettings("[storage]\npostgres_env = \"TOVRIN_SETTINGS_TEST_PG\"\n", "/srv", "s.toml");
    ::unsetenv("TOVRIN_SETTINGS_TEST_PG");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.settings.postgres, "host=db password=s3cret");
    EXPECT_EQ(parsed.settings.describe().find("s3cret"), std::string::npos);
}

TEST(ServerSettingsTest, PasswordsAreMaskedInEveryConnectionForm)
{
    struct Case {
        std::string connection, masked;
    };
    const Case cases[] = {
        { "host=db user=u password=secret dbname=x", "host=db user=u password=*** dbname=x" },
        { "password = secret host=db", "password = *** host=db" },
        { "host=db password='se cr\\'et' dbname=x", "host=db password=*** dbname=x" },
        { "postgresql://u:secret@db:5432/x", "postgresql://u:***@db:5432/x" },
        { "postgres://u@db/x?password=secret&sslmode=require",
            "postgres://u@db/x?password=***&sslmode=require" },
        { "postgresql://db/x", "postgresql://db/x" },
        { "host=db dbname=x", "host=db dbname=x" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maskConnectionSecret(c.connection), c.masked) << c.connection;
    }
}
