// Save transfer: a save exported on one machine and imported on another.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tovrin {
namespace {

// The initial food is 5, and the tests write other numbers, so a value read back from a save
// cannot be mistaken for the default.
ParamDeclarations dataSet()
{
    ParamDeclarations declarations;
    declarations.addScalarTable("name\ttype\tvalue\nfood\tint\t5\nplayer_name\tstring\t\n", "params.tsv");
    return declarations;
}

// One run of the game on a given save. The log is declared first because the save and the store
// are built with it and must be destroyed before it.
struct GameRun {
    explicit GameRun(const std::filesystem::path& path)
    {
        log.setEcho(false);
        opened = save.open(path);
        store.setDeclarations(dataSet());
        store.attachSave(&save);
    }
    ~GameRun() { store.attachSave(nullptr); }
    Log log;
    SaveStore save { log };
    SaveOpenResult opened;
    ParamStore store { log };
};

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SaveTransfer, AnExportedSaveImportsOnAnotherMachineAndTheOldSaveIsKept)
{
    test::TempFolder folder;
    auto exported = folder / "tovrin-save.sqlite";
    {
        GameRun desktop(folder / "desktop" / "save.sqlite");
        ASSERT_TRUE(desktop.opened.ok);
        desktop.store.SetParam("player_name", "ハル");
        desktop.store.SetParam("food", 2);
        ASSERT_TRUE(desktop.store.commit());
        // Exported while the game runs: the commits still in the journal are in it.
        std::string problem;
        ASSERT_TRUE(desktop.save.exportTo(exported, problem)) << problem;
    }
    EXPECT_EQ(SaveStore::checkFile(exported), "");
    auto browserSave = folder / "browser" / "save.sqlite";
    {
        // This run has to end before the import, which refuses a save that is in use.
        GameRun browser(browserSave);
        browser.store.SetParam("player_name", "ナツ");
        ASSERT_TRUE(browser.store.commit());
    }
    std::filesystem::path kept;
    // An empty result means success. The call also sets kept to the path of the save that was
    // replaced.
    EXPECT_EQ(SaveStore::importFrom(exported, browserSave, kept), "");
    ASSERT_FALSE(kept.empty());
    GameRun browser(browserSave);
    ASSERT_TRUE(browser.opened.ok) << browser.opened.problem;
    EXPECT_EQ(browser.store.GetString("player_name"), "ハル");
    EXPECT_EQ(browser.store.GetInt("food"), 2);
    // The kept file is itself a full save and opens like any other, here while the imported one is
    // open too.
    GameRun before(kept);
    EXPECT_EQ(before.store.GetString("player_name"), "ナツ");
}

TEST(SaveTransfer, AFileThatIsNotASaveIsRefusedAndTheSaveIsUntouched)
{
    test::TempFolder folder;
    auto savePath = folder / "save.sqlite";
    {
        GameRun run(savePath);
        run.store.SetParam("food", 1);
        ASSERT_TRUE(run.store.commit());
    }
    auto text = folder / "notes.txt";
    // Begins like an SQLite file, but the real signature has a zero byte after the 3 where this
    // text has a space.
    writeFile(text, "SQLite format 3 is what this text says, but it is none\n");
    auto other = folder / "other.sqlite";
    sqlite3* db = nullptr;
    // A sound database that lacks the marks of a save: being readable by SQLite must not be
    // enough.
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    struct Case {
        std::filesystem::path file;
        const char* problem;
    };
    for (const auto& c : { Case { text, "not a Tovrin save: not an SQLite database" },
             Case { other, "not a Tovrin save: an SQLite database of another program" },
             Case { folder / "missing.sqlite", "is not a file" } }) {
        std::filesystem::path kept;
        std::string problem = SaveStore::importFrom(c.file, savePath, kept);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.file << ": " << problem;
        // No path is set, since a refused file must be turned down before the current save is
        // moved.
        EXPECT_TRUE(kept.empty());
    }
    GameRun run(savePath);
    // Still the committed 1; the declared 5 would mean that the save had been lost.
    EXPECT_EQ(run.store.GetInt("food"), 1);
}

TEST(SaveTransfer, ASaveInUseByARunningGameIsNotReplaced)
{
    test::TempFolder folder;
    auto source = folder / "source.sqlite";
    {
        // The source is committed and closed first, so the refusal below can only come from the
        // target being open.
        GameRun run(source);
        run.store.SetParam("food", 3);
        ASSERT_TRUE(run.store.commit());
    }
    GameRun running(folder / "save.sqlite");
    running.store.SetParam("food", 4);
    ASSERT_TRUE(running.store.commit());
    std::filesystem::path kept;
    EXPECT_NE(SaveStore::importFrom(source, folder / "save.sqlite", kept).find("in use"), std::string::npos);
    EXPECT_TRUE(kept.empty());
    // The refused import leaves the running game with its own 4, not the 3 of the source.
    EXPECT_EQ(running.store.GetInt("food"), 4);
}

} // namespace
} // namespace tovrin
