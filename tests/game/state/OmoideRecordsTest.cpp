/*
 * Checks how finished stories are added to the "omoide" parameter, a JSON list of memory records
 * held as text. Each registration case builds a fresh Store from a starting text, registers one
 * route and story, and compares the outcome, the text afterwards and the store's dirty state.
 * Expected texts come from record() and list() and are compared as strings, so member order and
 * spacing count. The last two tests work on such texts directly, without a store.
 */
#include "game/state/OmoideRecords.h"

#include "game/state/OmoideJson.h"
#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

// A store with "omoide" and the memory marks of a few stories: route 1
// stories 2, 3, 9, 10 and route 2 stories 0 and 3 make memories, route 1
// story 4 does not.
struct Store {
    // Declared before params, which is built from it: members are constructed in the order of
    // their declaration.
    Log log;
    ParamStore params { log };

    explicit Store(const std::string& omoide)
    {
        ParamDeclarations declarations;
        declarations.addScalarTable("name\ttype\tvalue\nomoide\tstring\t\n", "params.tsv");
        // A row key is the route number followed directly by the story number: 19 is route 1 story
        // 9, 110 is route 1 story 10.
        declarations.addIndexedTable("StoryTitle",
            "key\tomoide:bool\n12\ttrue\n13\ttrue\n14\tfalse\n19\ttrue\n110\ttrue\n20\ttrue\n23\ttrue\n",
            "StoryTitle.tsv");
        EXPECT_TRUE(declarations.ok());
        params.setDeclarations(declarations);
        log.setRecording(true);
        // An empty text is not set, so such a case starts from the declared value.
        if (!omoide.empty())
            params.SetParam("omoide", omoide);
        params.commit(); // no save: clears the changes, so dirty() tells what a registration wrote
    }
};

// The story is text, not a number, so that cases such as "3_b" and "x" can be written. It goes in
// without escaping and must hold no quotes or backslashes.
std::string record(int route, const std::string& story)
{
    return R"({"characterId":)" + std::to_string(route) + R"(,"position":"","storyId":")" + story
        + R"(","kaihouFlag":false})";
}
std::string list(std::initializer_list<std::string> records)
{
    std::string text = R"({"omoides":[)";
    bool first = true;
    for (const auto& r : records) {
        text += (first ? "" : ",") + r;
        first = false;
    }
    return text + "]}";
}

TEST(OmoideRecords, RegistrationCases)
{
    using Outcome = OmoideRecords::Outcome;
    struct Case {
        const char* name;
        std::string before;
        int route, story;
        Outcome outcome;
        std::string after;
    };
    // Records are expected sorted by story number across routes, not appended: adding 9 to the
    // list 10, 2 gives 2, 9, 10, so the old records are put in order too. Where two routes share
    // story 3, route 1 stands before route 2 and both before story 9. The record "x", which has no
    // number, goes last.
    const Case cases[] = {
        { "empty list: one record", "", 2, 0, Outcome::Added, list({ record(2, "0") }) },
        { "a list without omoides", "{}", 2, 0, Outcome::Added, list({ record(2, "0") }) },
        { "the same story again", list({ record(1, "2") }), 1, 2, Outcome::AlreadyRecorded,
            list({ record(1, "2") }) },
        { "not marked: the text is not even read", "not json", 1, 4, Outcome::NotMarked, "not json" },
        { "numeric order 2, 9, 10", list({ record(1, "10"), record(1, "2") }), 1, 9, Outcome::Added,
            list({ record(1, "2"), record(1, "9"), record(1, "10") }) },
        { "same story of two routes", list({ record(1, "3"), record(1, "9") }), 2, 3, Outcome::Added,
            list({ record(1, "3"), record(2, "3"), record(1, "9") }) },
        { "the story part of storyId counts", list({ record(1, "3_b") }), 1, 3, Outcome::AlreadyRecorded,
            list({ record(1, "3_b") }) },
        { "a record without a story number breaks nothing", list({ record(1, "x"), record(1, "9") }), 1, 2,
            Outcome::Added, list({ record(1, "2"), record(1, "9"), record(1, "x") }) },
        { "unknown members are dropped, missing ones default",
            R"({"omoides":[{"characterId":1,"storyId":"9","extra":1}]})", 1, 2, Outcome::Added,
            list({ record(1, "2"), record(1, "9") }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(c.before);
        EXPECT_EQ(OmoideRecords::registerStory(store.params, &store.log, c.route, c.story), c.outcome);
        EXPECT_EQ(store.params.GetString("omoide"), c.after);
        EXPECT_EQ(store.params.dirty(), c.outcome == Outcome::Added);
        // None of these outcomes is a failure, so nothing may be logged. For "not json" this shows
        // that the mark is looked up before the text is parsed.
        EXPECT_FALSE(store.log.recordedContains("OmoideRecords"));
    }
}

// Text that is not a record list is kept: a registration must not replace
// records it cannot read with a list of one.
TEST(OmoideRecords, AnUnreadableListIsLoggedAndKept)
{
    // One text for each level at which reading can fail: JSON cut off, a top level that is no
    // object, omoides that is no array, a member of the wrong type, an entry that is no object.
    for (const std::string& text :
        { std::string("{\"omoides\":"), std::string("[1,2]"), std::string(R"({"omoides":5})"),
            std::string(R"({"omoides":[{"characterId":"1"}]})"), std::string(R"({"omoides":[3]})") }) {
        SCOPED_TRACE(text);
        Store store(text);
        // Route 1 story 2 is marked, so the call gets as far as parsing the text.
        EXPECT_EQ(
            OmoideRecords::registerStory(store.params, &store.log, 1, 2), OmoideRecords::Outcome::Unreadable);
        EXPECT_EQ(store.params.GetString("omoide"), text);
        EXPECT_FALSE(store.params.dirty());
        EXPECT_TRUE(store.log.recordedContains("OmoideRecords: \"omoide\" is not a memory record list"));
    }
}

TEST(OmoideRecords, CheckRegistedLooksOnlyAtTheRouteAskedFor)
{
    // Story 3 belongs to route 1 and story 10 to route 2, so asking with the routes swapped must
    // find nothing. The "oops" record must not disturb the look-up for its route.
    const std::string text = list({ record(1, "3"), record(2, "10"), record(1, "oops") });
    EXPECT_TRUE(OmoideRecords::CheckRegisted(text, 1, 3));
    EXPECT_TRUE(OmoideRecords::CheckRegisted(text, 2, 10));
    EXPECT_FALSE(OmoideRecords::CheckRegisted(text, 2, 3));
    EXPECT_FALSE(OmoideRecords::CheckRegisted(text, 1, 10));
    // Empty and unreadable texts give the same answer as a list without the record; registerStory
    // reports an unreadable one as an outcome of its own.
    EXPECT_FALSE(OmoideRecords::CheckRegisted("", 1, 3));
    EXPECT_FALSE(OmoideRecords::CheckRegisted("garbage", 1, 3));
}

TEST(OmoideJson, ReadsWhatItWrites)
{
    auto parsed = OmoideJson::parse(list({ record(3, "7"), record(0, "12") }));
    ASSERT_TRUE(parsed.document) << parsed.error;
    ASSERT_EQ(parsed.document->omoides.size(), 2u);
    EXPECT_EQ(parsed.document->omoides[1].characterId, 0);
    EXPECT_EQ(parsed.document->omoides[1].storyNumber(), 12);
    // Compared as text, so the order of the records and the members with default values must
    // survive as well.
    EXPECT_EQ(parsed.document->dump(), list({ record(3, "7"), record(0, "12") }));
}

} // namespace
} // namespace tovrin::game
