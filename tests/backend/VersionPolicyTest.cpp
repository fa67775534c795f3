/*
 * Checks the status and body given for the app and data versions a client sends. Each row builds a
 * policy from its own minimum app version and data version 7, then asks it once.
 */
#include "backend/VersionPolicy.h"

#include <gtest/gtest.h>

using tovrin::VersionPolicy;

TEST(VersionPolicyTest, AnswersFollowAppThenDataVersion)
{
    struct Case {
        const char* minimum;
        // nullopt is a field that was not sent, which differs from an empty one: an empty app
        // version is malformed (400), while an empty data version is merely a different one (200).
        std::optional<std::string> app, data;
        int status;
        std::string body;
    };
    // A version mismatch still has status 200 and is told by the body; 400 is for missing or
    // unreadable fields. The twenty-digit version exceeds 64 bits and must be refused, not
    // wrapped.
    const Case cases[] = {
        { "2", "1", "7", 200, "errorSystem" },
        { "2", "1", "6", 200, "errorSystem" }, // an old app is told so even when its data is old too
        { "2", "2", "6", 200, "errorUtageAsset" },
        { "2", "2", "", 200, "errorUtageAsset" },
        { "2", "2", "7 ", 200, "errorUtageAsset" }, // data versions are compared as written
        { "2", "2", "7", 200, "ok" },
        { "2", "3", "7", 200, "ok" },
        { "2", "2.0", "7", 200, "ok" },
        { "1.10", "1.9", "7", 200, "errorSystem" }, // numeric parts, not text order
        { "1.10", "1.10.1", "7", 200, "ok" },
        { "2", std::nullopt, "7", 400, "missing field appVer" },
        { "2", "2", std::nullopt, 400, "missing field assetUtageVer" },
        { "2", "", "7", 400, "appVer is not a version number" },
        { "2", "two", "7", 400, "appVer is not a version number" },
        { "2", "2.", "7", 400, "appVer is not a version number" },
        { "2", "-1", "7", 400, "appVer is not a version number" },
        { "2", "99999999999999999999", "7", 400, "appVer is not a version number" },
    };
    for (const Case& c : cases) {
        VersionPolicy policy(c.minimum, "7");
        auto answer = policy.answer(c.app, c.data);
        EXPECT_EQ(answer.status, c.status) << c.app.value_or("(none)") << " / " << c.data.value_or("(none)");
        EXPECT_EQ(answer.body, c.body) << c.app.value_or("(none)") << " / " << c.data.value_or("(none)");
    }
}
