/*
 * Runs SaveStore on real files in a temporary folder, mostly through a bundle of log, save and
 * ParamStore that stands for one run of the game. Values enter the store by SetParam, go to the
 * file by commit, and are read back by building a second bundle on the same path once the first is
 * gone, because a save held by one run is refused to another. Around that path the tests spoil the
 * file, lock it, or make its writes fail. The write-failure test works in a forked child, and the
 * default-path test changes environment variables of the whole process and puts them back.
 */
#include "platform/params/SaveStore.h"

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/services/Log.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovrin {
namespace {

// Puts the header line in front of the rows, so callers pass only tab-separated lines that each
// end in a newline. Rows that do not parse fail the test here, not later as a puzzling value.
ParamDeclarations dataSet(const std::string& rows)
{
    ParamDeclarations declarations;
    declarations.addScalarTable("name\ttype\tvalue\n" + rows, "params.tsv");
    EXPECT_TRUE(declarations.ok());
    return declarations;
}

// The first row is the version of the data: the tests expect its "1" back as the save's
// data_version, and "2" after the later set. The initial food of 5 is what a fresh save must show.
const std::string version1 = "asset_utage_ver\tstring\t1\n"
                             "login_ticket\tint\t0\n"
                             "food\tint\t5\n"
                             "kamido\tint\t0\n"
                             "tutorialFlag\tbool\ttrue\n"
                             "player_name\tstring\t\n";

// Reads in binary so that two files can be compared byte for byte. A missing or empty file gives
// an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opening for both reading and writing keeps the rest of the file; opening for writing alone would
// empty it first. The file must already exist.
void patchBytes(const std::filesystem::path& path, std::size_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One run of the game: a log, the save and the store on top of it.
struct GameRun {
    // Recording starts before the save is opened, so that messages from opening can be checked as
    // well. The result is kept, not asserted, because some tests expect opening to fail.
    explicit GameRun(const std::filesystem::path& path, const ParamDeclarations& declarations)
    {
        log.setEcho(false);
        log.setRecording(true);
        opened = save.open(path);
        store.setDeclarations(declarations);
        store.attachSave(&save);
    }
    // Detaching does not commit: a change set after the last commit is lost with the run, which
    // the restart test relies on.
    ~GameRun() { store.attachSave(nullptr); }

    // The order of the members matters: the save and the store are built with the log, so it comes
    // first, and since destruction runs backwards it also outlives them.
    Log log;
    SaveStore save { log };
    SaveOpenResult opened;
    ParamStore store { log };
};

TEST(SaveStore, WrittenValuesSurviveARestart)
{
    test::TempFolder folder;
    // The folder "nested" does not exist yet, so opening has to create it.
    auto path = folder / "nested" / "save.sqlite";
    auto declarations = dataSet(version1);
    {
        GameRun run(path, declarations);
        ASSERT_TRUE(run.opened.ok) << run.opened.problem;
        EXPECT_TRUE(run.opened.created);
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
        // before the minus sign is applied.
        run.store.SetParam("login_ticket", -2147483647 - 1);
        run.store.SetParam("tutorialFlag", false);
        // Line break, quotes and SQL in one text: it comes back unchanged only if the value is
        // never read as part of a statement.
        run.store.SetParam("player_name", "ハル\n\"改行\"'; DROP TABLE params; --");
        EXPECT_TRUE(run.store.commit());
        run.store.SetParam("food", 4);
        EXPECT_TRUE(run.store.commit());
        run.store.SetParam("kamido", 300); // never committed: the frame in progress
    }
    GameRun run(path, declarations);
    ASSERT_TRUE(run.opened.ok) << run.opened.problem;
    EXPECT_FALSE(run.opened.created);
    EXPECT_EQ(run.store.GetInt("login_ticket"), -2147483647 - 1);
    EXPECT_FALSE(run.store.GetBool("tutorialFlag"));
    EXPECT_EQ(run.store.GetString("player_name"), "ハル\n\"改行\"'; DROP TABLE params; --");
    EXPECT_EQ(run.store.GetInt("food"), 4);
    // The declared 0, not the 300 that was set without a commit.
    EXPECT_EQ(run.store.GetInt("kamido"), 0);
    // The save holds what was written, nothing else.
    std::vector<std::string> saved;
    for (const auto& value : run.save.values())
        saved.push_back(value.name);
    // Sorted by name. kamido is absent because it was never committed, asset_utage_ver because the
    // game never set it.
    EXPECT_EQ(saved, (std::vector<std::string> { "food", "login_ticket", "player_name", "tutorialFlag" }));
    EXPECT_EQ(run.save.meta("data_version"), "1");
    EXPECT_TRUE(run.save.meta("created_at").has_value());
}

TEST(SaveStore, DataUpdateReachesAnOldSaveAndTypeChangesFallBack)
{
    test::TempFolder folder;
    auto path = folder / "save.sqlite";
    {
        GameRun run(path, dataSet(version1));
        run.store.SetParam("login_ticket", 3);
        run.store.SetParam("kamido", 100);
        run.store.SetParam("undeclared_note", "メモ");
        ASSERT_TRUE(run.store.commit());
    }
    // Against version 1 this changes the initial values of login_ticket, food, tutorialFlag and
    // player_name, and turns kamido from int to string, while the save holds only login_ticket,
    // kamido and the undeclared note.
    auto version2 = dataSet("asset_utage_ver\tstring\t2\n"
                            "login_ticket\tint\t1\n"
                            "food\tint\t9\n"
                            "kamido\tstring\t神\n"
                            "tutorialFlag\tbool\tfalse\n"
                            "player_name\tstring\t名無し\n");
    {
        GameRun run(path, version2);
        EXPECT_EQ(run.store.GetInt("login_ticket"), 3); // written: the save's value
        EXPECT_EQ(run.store.GetInt("food"), 9); // never written: the new declaration
        EXPECT_FALSE(run.store.GetBool("tutorialFlag")); // likewise
        EXPECT_EQ(run.store.GetString("player_name"), "名無し");
        EXPECT_EQ(run.store.GetString("kamido"), "神"); // type changed: the new initial value
        EXPECT_TRUE(run.log.recordedContains("saved value of \"kamido\" is integer 100, but the data set "
                                             "declares it string; using the declared initial value \"神\""));
        EXPECT_EQ(run.store.GetString("undeclared_note"), "メモ"); // kept, not dropped
        EXPECT_TRUE(run.log.recordedContains("data set version \"1\" -> \"2\""));
        EXPECT_EQ(run.save.meta("data_version"), "2");
        // Falling back to a declared value is not a change by the game, so nothing waits to be
        // committed.
        EXPECT_FALSE(run.store.dirty());
        run.store.SetParam("kamido", "社");
        ASSERT_TRUE(run.store.commit());
    }
    GameRun run(path, version2);
    EXPECT_EQ(run.store.GetString("kamido"), "社");
    // The string written above replaced the old integer 100, so this run, which has a log of its
    // own, has no mismatch to report.
    EXPECT_FALSE(run.log.recordedContains("kamido"));
}

// A file that is not a usable save is moved aside with its bytes intact,
// the message names the file and the fault, and a fresh save starts.
TEST(SaveStore, UnusableFilesAreMovedAsideAndAFreshSaveStarts)
{
    struct Case {
        const char* label;
        // Damages the closed save in place. The lambdas below capture nothing, so they convert to
        // this plain function pointer.
        void (*spoil)(const std::filesystem::path&);
        // Text looked for both in the result of opening and in the log, where it follows the
        // opening bracket directly.
        const char* fault;
    };
    // An SQLite header holds the user version at byte 60 and the application ID at byte 68, four
    // bytes each with the high byte first, so 0 0 0 7 reads as layout 7. The explicit length 4 is
    // needed because a plain literal would end at its first zero. The damaged-page case leaves the
    // header alone and overwrites bytes 4096 to 8191.
    const Case cases[] = {
        { "text file",
            [](const auto& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "not a save\n"; },
            "not a readable SQLite database" },
        { "damaged table page", [](const auto& p) { patchBytes(p, 4096, std::string(4096, '\xA5')); },
            "damaged" },
        { "newer layout", [](const auto& p) { patchBytes(p, 60, std::string("\0\0\0\7", 4)); },
            "a save of layout 7, this game reads layout 1" },
        { "another program's database", [](const auto& p) { patchBytes(p, 68, std::string(4, '\0')); },
            "an SQLite database of another program" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        auto path = folder / "save.sqlite";
        auto declarations = dataSet(version1);
        {
            // This run has to end before the file is spoiled, so that no open connection still
            // holds the save or writes to it afterwards.
            GameRun run(path, declarations);
            run.store.SetParam("food", 1);
            ASSERT_TRUE(run.store.commit());
        }
        c.spoil(path);
        // Taken before the next run opens the path, since opening moves this file away.
        std::string spoiled = readBytes(path);

        GameRun run(path, declarations);
        // Opening succeeds and still reports a problem: ok speaks of the fresh save, problem of
        // the file that was moved.
        ASSERT_TRUE(run.opened.ok) << run.opened.problem;
        EXPECT_TRUE(run.opened.created);
        EXPECT_NE(run.opened.problem.find(c.fault), std::string::npos) << run.opened.problem;
        ASSERT_FALSE(run.opened.movedTo.empty());
        EXPECT_EQ(run.opened.movedTo.parent_path(), path.parent_path());
        EXPECT_TRUE(run.opened.movedTo.filename().string().starts_with("save.sqlite.broken-"));
        EXPECT_EQ(readBytes(run.opened.movedTo), spoiled);
        EXPECT_TRUE(run.log.recordedContains(path.string() + " is not a usable save (" + c.fault));
        EXPECT_TRUE(run.log.recordedContains("moved to " + run.opened.movedTo.string()));
        // Back to the declared 5; the 1 committed before the damage is not carried over.
        EXPECT_EQ(run.store.GetInt("food"), 5);
        EXPECT_TRUE(run.save.values().empty());
        run.store.SetParam("food", 2);
        EXPECT_TRUE(run.store.commit());
    }
}

TEST(SaveStore, AFileThatCannotBeOpenedIsLeftAlone)
{
    test::TempFolder folder;
    auto path = folder / "save.sqlite";
    std::filesystem::create_directories(path); // a folder where the file should be
    Log log;
    log.setEcho(false);
    log.setRecording(true);
    SaveStore save(log);
    auto opened = save.open(path);
    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.movedTo.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(log.recordedContains("the game runs without saving"));

    // The store then works from memory.
    ParamStore store(log);
    store.setDeclarations(dataSet(version1));
    // No detach is needed at the end here: the store is declared after the save and so is
    // destroyed before it.
    store.attachSave(&save);
    store.SetParam("food", 3);
    // With no save open, commit still returns true, so true alone does not prove that anything is
    // on disk.
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(store.GetInt("food"), 3);
}

TEST(SaveStore, ASecondGameOnTheSameSaveRunsWithoutSaving)
{
    test::TempFolder folder;
    auto path = folder / "save.sqlite";
    auto declarations = dataSet(version1);
    GameRun first(path, declarations);
    ASSERT_TRUE(first.opened.ok);
    first.store.SetParam("food", 1);
    ASSERT_TRUE(first.store.commit());

    // The lock also holds between two SaveStore objects of one process, so no second process is
    // needed.
    GameRun second(path, declarations);
    EXPECT_FALSE(second.opened.ok);
    EXPECT_TRUE(second.opened.movedTo.empty()) << "a locked save is not broken";
    EXPECT_TRUE(second.log.recordedContains("in use by another running game")) << second.opened.problem;
    second.store.SetParam("food", 2);
    EXPECT_TRUE(second.store.commit());

    // The refused second run must not have disturbed the first one's hold on the file.
    first.store.SetParam("food", 3);
    EXPECT_TRUE(first.store.commit());
}

// A disk that refuses writes: the frame's changes stay in memory, are tried
// again each frame (logged once), and reach the file once writing works.
// Runs in a child process because the file-size limit that stands in for a
// full disk applies to the whole process.
TEST(SaveStore, FailedCommitsKeepTheChangesAndRetry)
{
    test::TempFolder folder;
    auto path = folder / "save.sqlite";
    auto declarations = dataSet(version1);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // A failed gtest assertion in the child would not reach the parent, so the child reports
    // through its exit status alone. It leaves by _exit, which runs no destructors, so the objects
    // copied by fork, such as the folder, are cleaned up by the parent only.
    if (child == 0) {
        int step = 10;
        // The step is raised before the test, so the first check exits with 11 and the seventh,
        // the count of failure messages, with 17. The parent subtracts 10 to name the check; 0
        // means they all passed.
        auto check = [&](bool good) {
            ++step;
            if (!good)
                _exit(step);
        };
        {
            GameRun run(path, declarations);
            check(run.opened.ok);
            run.store.SetParam("food", 1);
            check(run.store.commit());

            // By default this signal ends the process when a write passes the limit. Ignored, the
            // write returns an error that the save can handle.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, so the process may raise it again later without
            // special rights.
            rlimit small = limit;
            small.rlim_cur = 64 * 1024;
            check(setrlimit(RLIMIT_FSIZE, &small) == 0);
            // 300000 bytes cannot fit under the limit of 65536, so this commit has to fail, and
            // the small change to food must wait with it.
            run.store.SetParam("player_name", std::string(300000, 'x'));
            run.store.SetParam("food", 2);
            check(!run.store.commit());
            check(run.store.dirty());
            check(!run.store.commit());
            std::size_t failures = 0;
            // Each comparison adds 0 or 1. Two commits have failed by now, but one message is
            // expected.
            for (const auto& message : run.log.recorded())
                failures += message.text.find("the changes are kept in memory") != std::string::npos;
            check(failures == 1);
            check(run.store.GetInt("food") == 2);

            check(setrlimit(RLIMIT_FSIZE, &limit) == 0);
            // Nothing is set again before this commit: it has to write the changes left over from
            // the failed ones.
            check(run.store.commit());
            check(!run.store.dirty());
            check(run.log.recordedContains("saving works again"));
        }
        GameRun reopened(path, declarations);
        check(reopened.store.GetInt("food") == 2);
        check(reopened.store.GetString("player_name").size() == 300000);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when a signal killed the child; the exit status means nothing then.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check number " << WEXITSTATUS(status) - 10 << " failed";
}

TEST(SaveStore, DefaultPathFollowsXdgDataHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate the pointers that getenv returned.
    // Afterwards the old pointers serve only to tell unset from empty.
    std::string savedXdg = oldXdg ? oldXdg : "";
    std::string savedHome = oldHome ? oldHome : "";

    struct Case {
        const char* xdg; // nullptr: unset
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, and the path falls back to the one under
    // HOME.
    const Case cases[] = {
        { "/data/me", "/data/me/tovrin/save.sqlite" },
        { nullptr, "/home/me/.local/share/tovrin/save.sqlite" },
        { "", "/home/me/.local/share/tovrin/save.sqlite" },
        { "relative/dir", "/home/me/.local/share/tovrin/save.sqlite" },
    };
    setenv("HOME", "/home/me", 1);
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(SaveStore::defaultPath(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "unset");
    }

    // The expectations above do not stop the test, so this is reached even after a mismatch. A
    // variable that was unset is removed again, not left empty.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
} // namespace tovrin
