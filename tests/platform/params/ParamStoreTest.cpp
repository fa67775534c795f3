/*
 * Checks the store that holds the game's parameters at run time, on top of the initial values from
 * the data set. Reads and writes go by name and type, and a mismatch is logged instead of stopping
 * the game. The fixture gives each test a fresh log and a store loaded with a small data set, so
 * messages from one test cannot count in another. Later tests follow written values through commit
 * and through a change of declarations.
 */
#include "platform/params/ParamStore.h"

#include "platform/params/ParamDeclarations.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns one.
ParamDeclarations smallDataSet()
{
    ParamDeclarations declarations;
    declarations.addScalarTable("name\ttype\tvalue\n"
                                "login_ticket\tint\t5\n"
                                "tutorialFlag\tbool\ttrue\n"
                                "player_name\tstring\tみこと\n"
                                "asset_utage_ver\tstring\t7\n",
        "params.tsv");
    declarations.addIndexedTable("StoryTitle", "key\ttitle:string\n12\t二の話\n", "StoryTitle.tsv");
    EXPECT_TRUE(declarations.ok());
    return declarations;
}

class ParamStoreTest : public ::testing::Test {
protected:
    ParamStoreTest()
    {
        m_log.setEcho(false);
        // Recording has to be on before a test touches the store, since errorCount and
        // recordedContains look only at recorded messages.
        m_log.setRecording(true);
        m_store.setDeclarations(smallDataSet());
    }

    // Counts errors only, so messages of other kinds do not disturb the expected numbers. The
    // comparison adds 1 or 0.
    std::size_t errorCount() const
    {
        std::size_t count = 0;
        for (const auto& message : m_log.recorded())
            count += message.kind == LogKind::Error;
        return count;
    }

    Log m_log;
    // The store is built with the log, so m_log must stay declared above it: members are
    // constructed in this order and destroyed in reverse.
    ParamStore m_store { m_log };
};

// A sum outside the 32-bit range stops at the nearest limit instead of wrapping: 2147483646 + 2
// gives 2147483647. The delta has 64 bits, so even INT64_MAX must be handled. The lowest value is
// written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST_F(ParamStoreTest, AddingToACountSaturatesAtTheTypesLimits)
{
    struct Case {
        std::int32_t start;
        std::int64_t delta;
        std::int32_t result;
    } cases[] = {
        { 2147483646, 2, 2147483647 },
        { 2147483647, 1, 2147483647 },
        { -2147483647, -5, -2147483647 - 1 },
        { 5, 3, 8 },
        { 5, -7, -2 },
        { 0, INT64_MAX, 2147483647 },
    };
    for (auto& c : cases) {
        m_store.SetParam("login_ticket", c.start);
        // The returned number and the one read back must agree, so callers can use the result
        // without a second read.
        EXPECT_EQ(m_store.AddInt("login_ticket", c.delta), c.result) << c.start << " + " << c.delta;
        EXPECT_EQ(m_store.GetInt("login_ticket"), c.result);
    }
}

TEST_F(ParamStoreTest, TypedReadsOfDeclaredValues)
{
    EXPECT_EQ(m_store.GetInt("login_ticket"), 5);
    EXPECT_TRUE(m_store.GetBool("tutorialFlag"));
    EXPECT_EQ(m_store.GetString("player_name"), "みこと");
    EXPECT_EQ(m_store.GetString("StoryTitle[12].title"), "二の話");
    EXPECT_EQ(m_store.GetParam("login_ticket"), ParamValue(5));
    EXPECT_EQ(m_store.dataVersion(), "7");
    // Correct reads must leave no error behind.
    EXPECT_EQ(errorCount(), 0u);
}

// Each read fault yields the type's default and one message with the name,
// the type asked for and what was found.
TEST_F(ParamStoreTest, ReadFaultsYieldDefaultsAndAreLoggedOncePerName)
{
    struct Case {
        const char* name;
        ParamType asked;
        ParamValue expected;
        const char* logged;
    };
    // The first three names do not exist, the next three exist with another type, and the last
    // names a row without a field, which is no parameter by itself. Values are not converted:
    // integer 5 read as boolean gives false, not true.
    const Case cases[] = {
        { "chara_id", ParamType::Int, ParamValue(0),
            "\"chara_id\" read as integer, found no such parameter" },
        { "selectHenFlag", ParamType::Bool, ParamValue(false),
            "\"selectHenFlag\" read as boolean, found no such" },
        { "omoide", ParamType::String, ParamValue(std::string()),
            "\"omoide\" read as string, found no such" },
        { "player_name", ParamType::Int, ParamValue(0),
            "\"player_name\" read as integer, found string \"みこと\"" },
        { "login_ticket", ParamType::Bool, ParamValue(false),
            "\"login_ticket\" read as boolean, found integer 5" },
        { "tutorialFlag", ParamType::String, ParamValue(std::string()),
            "read as string, found boolean true" },
        { "StoryTitle[12]", ParamType::String, ParamValue(std::string()),
            "\"StoryTitle[12]\" read as string" },
    };
    for (const auto& c : cases) {
        m_log.clearRecorded();
        // Reading three times shows that the default comes back each time while the error is
        // logged only once.
        for (int i = 0; i < 3; ++i) {
            ParamValue got;
            if (c.asked == ParamType::Int)
                got = m_store.GetInt(c.name);
            else if (c.asked == ParamType::Bool)
                got = m_store.GetBool(c.name);
            else
                got = m_store.GetString(c.name);
            EXPECT_EQ(got, c.expected) << c.name;
        }
        EXPECT_EQ(errorCount(), 1u) << c.name;
        EXPECT_TRUE(m_log.recordedContains(c.logged)) << c.name;
    }
    // The untyped read gives nothing for a missing name, and logs it too.
    m_log.clearRecorded();
    // Without a type asked for there is no default to fall back on, so the result is an empty
    // optional.
    EXPECT_EQ(m_store.GetParam("nowhere"), std::nullopt);
    EXPECT_TRUE(m_log.recordedContains("\"nowhere\""));
}

TEST_F(ParamStoreTest, WritesOfAnotherTypeAreRefusedAndUndeclaredOnesKept)
{
    // Two refused writes, a string and then a boolean, leave the value at 5, do not make the store
    // dirty and log one error, which describes the first of them.
    m_store.SetParam("login_ticket", std::string("5枚")); // declared int
    m_store.SetParam("login_ticket", true);
    EXPECT_EQ(m_store.GetInt("login_ticket"), 5);
    EXPECT_EQ(m_store.declaredType("login_ticket"), ParamType::Int);
    EXPECT_FALSE(m_store.dirty());
    EXPECT_EQ(errorCount(), 1u);
    EXPECT_TRUE(
        m_log.recordedContains("\"login_ticket\" is declared integer, but string \"5枚\" was written"));

    // Clearing the log lets the count start again at zero for the second half, where an undeclared
    // name is stored but still has no declared type.
    m_log.clearRecorded();
    m_store.SetParam("typo_flag", true);
    // The second write replaces the first without another message, so the read below must give
    // false.
    m_store.SetParam("typo_flag", false);
    EXPECT_FALSE(m_store.GetBool("typo_flag"));
    EXPECT_TRUE(m_store.has("typo_flag"));
    EXPECT_EQ(m_store.declaredType("typo_flag"), std::nullopt);
    EXPECT_TRUE(m_store.dirty());
    EXPECT_EQ(errorCount(), 1u);
    EXPECT_TRUE(m_log.recordedContains("\"typo_flag\" is not declared by the data set"));
}

TEST_F(ParamStoreTest, TracksChangesUntilCommit)
{
    // Loading the declarations does not count as a change; only writes do.
    EXPECT_FALSE(m_store.dirty());
    m_store.SetParam("login_ticket", 4);
    m_store.SetParam("player_name", "ハル");
    EXPECT_TRUE(m_store.dirty());
    EXPECT_EQ(m_store.GetInt("login_ticket"), 4);
    EXPECT_TRUE(m_store.commit()); // memory only: nothing to write to
    EXPECT_FALSE(m_store.dirty());
    m_store.SetParam("login_ticket", 4); // same value again: no change
    EXPECT_FALSE(m_store.dirty());
    m_store.SetParam("tutorialFlag", true); // same as declared, but never written: a change
    EXPECT_TRUE(m_store.dirty());
}

TEST_F(ParamStoreTest, NewDeclarationsKeepWrittenValuesOfTheSameType)
{
    m_store.SetParam("login_ticket", 2);
    m_store.SetParam("player_name", "ハル");
    ParamDeclarations updated;
    updated.addScalarTable("name\ttype\tvalue\n"
                           "login_ticket\tint\t9\n"
                           "tutorialFlag\tbool\tfalse\n"
                           "player_name\tint\t0\n",
        "params.tsv");
    // The three names take different paths. login_ticket was written as 2 and keeps it over the
    // new initial 9; tutorialFlag was never written and follows the new false; player_name was
    // written as a string but is now an integer, so it falls back to 0 with a message.
    m_store.setDeclarations(updated);
    EXPECT_EQ(m_store.GetInt("login_ticket"), 2);
    EXPECT_FALSE(m_store.GetBool("tutorialFlag"));
    EXPECT_EQ(m_store.GetInt("player_name"), 0);
    EXPECT_TRUE(
        m_log.recordedContains("written value of \"player_name\" is string \"ハル\", but the data set "
                               "declares it integer; using the declared initial value 0"));
    // The new data set has no StoryTitle table and nothing was written under this name, so it is
    // gone.
    EXPECT_FALSE(m_store.has("StoryTitle[12].title"));
}

} // namespace
} // namespace tovrin
