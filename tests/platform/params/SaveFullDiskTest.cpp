// The save on a disk that fills up or cannot be written: nothing the game
// changed is lost once there is room again, the failure is logged once,
// and a save that cannot be opened for writing says why.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveNotice.h"
#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tovrin {
namespace {

// A VFS over the default one whose writes fail with "disk full" while
// `full` is set: the failure a full disk gives, on any machine.
struct FullDisk {
    static inline bool full = false;
    static inline sqlite3_vfs vfs {};
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_io_methods methods {};
    static inline const sqlite3_io_methods* baseMethods = nullptr;

    struct File {
        sqlite3_file header;
        sqlite3_file* real; // the base VFS's file, allocated after this struct
    };

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        auto* file = reinterpret_cast<File*>(f);
        if (full)
            return SQLITE_FULL;
        return file->real->pMethods->xWrite(file->real, data, amount, offset);
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        int code = base->xOpen(base, name, file->real, flags, outFlags);
        if (code != SQLITE_OK) {
            file->header.pMethods = nullptr;
            return code;
        }
        if (!baseMethods) {
            baseMethods = file->real->pMethods;
            methods = *baseMethods;
            methods.iVersion
                = 1; // no shared-memory or mmap methods to forward: the save uses exclusive locking
#define FORWARD(name, ...)                                                                                   \
    methods.name = [](sqlite3_file* f, auto... args) {                                                       \
        auto* real = reinterpret_cast<File*>(f)->real;                                                       \
        return real->pMethods->name(real, args...);                                                          \
    }
            FORWARD(xClose);
            FORWARD(xRead);
            FORWARD(xTruncate);
            FORWARD(xSync);
            FORWARD(xFileSize);
            FORWARD(xLock);
            FORWARD(xUnlock);
            FORWARD(xCheckReservedLock);
            FORWARD(xFileControl);
            FORWARD(xSectorSize);
            FORWARD(xDeviceCharacteristics);
#undef FORWARD
            methods.xWrite = write;
        }
        file->header.pMethods = &methods;
        return SQLITE_OK;
    }
    static void install()
    {
        if (base)
            return;
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "tovrin-full-disk";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        vfs.xOpen = open;
        sqlite3_vfs_register(&vfs, 1);
    }
    static void remove()
    {
        if (!base)
            return;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(base, 1);
        base = nullptr;
        baseMethods = nullptr;
        full = false;
    }
};

ParamDeclarations dataSet()
{
    ParamDeclarations declarations;
    declarations.addScalarTable("name\ttype\tvalue\ncount\tint\t0\nplayer_name\tstring\t\n", "params.tsv");
    EXPECT_TRUE(declarations.ok());
    return declarations;
}

class SaveFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        FullDisk::install();
        log.setRecording(true);
    }
    void TearDown() override { FullDisk::remove(); }
    test::TempFolder folder;
    Log log;
};

TEST_F(SaveFullDisk, FailedCommitsKeepEveryChangeUntilThereIsRoomAndAreLoggedOnce)
{
    auto path = folder / "save.sqlite";
    {
        SaveStore save(log);
        ASSERT_TRUE(save.open(path));
        ParamStore params(log);
        params.setDeclarations(dataSet());
        params.attachSave(&save);
        auto frame = [&](int count) {
            params.SetParam("count", count);
            return params.commit();
        };
        ASSERT_TRUE(frame(1));

        FullDisk::full = true;
        for (int count = 2; count <= 50; ++count)
            EXPECT_FALSE(frame(count));
        params.SetParam("player_name", "さくら");
        EXPECT_FALSE(params.commit());
        EXPECT_TRUE(save.failing());
        EXPECT_EQ(save.fault(), SaveFault::NoSpace);
        EXPECT_TRUE(params.dirty());
        EXPECT_EQ(SaveNotice::cannotSaveText(save.fault(), false),
            "保存できません（空き容量不足）。\n書き込めるようになりしだい、続きから保存します。");
        // One log message for the whole stretch, not one per frame.
        int messages = 0;
        for (auto& entry : log.recorded())
            messages += entry.text.find("cannot") != std::string::npos;
        EXPECT_EQ(messages, 1);

        FullDisk::full = false;
        EXPECT_TRUE(frame(51));
        EXPECT_FALSE(save.failing());
        EXPECT_FALSE(params.dirty());
        params.attachSave(nullptr);
    }
    SaveStore again(log);
    ASSERT_TRUE(again.open(path));
    std::map<std::string, ParamValue> saved;
    for (auto& v : again.values())
        saved[v.name] = v.value;
    EXPECT_EQ(saved["count"], ParamValue(51));
    EXPECT_EQ(saved["player_name"], ParamValue(std::string("さくら")));
}

TEST(SaveCannotOpen, TheGameIsToldWhyInAPlayersWords)
{
    Log log;
    test::TempFolder folder;
    // A folder where the file should be.
    std::filesystem::create_directories(folder / "save.sqlite");
    SaveStore atFolder(log);
    auto opened = atFolder.open(folder / "save.sqlite");
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.fault, SaveFault::NotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "save.sqlite")) << "nothing is moved or removed";

    // Another running game holds the save.
    SaveStore first(log);
    ASSERT_TRUE(first.open(folder / "held.sqlite"));
    SaveStore second(log);
    auto held = second.open(folder / "held.sqlite");
    EXPECT_FALSE(held);
    EXPECT_EQ(held.fault, SaveFault::InUse);

    // A read-only file (root may write any file, so only for other users).
    if (::geteuid() != 0) {
        std::ofstream(folder / "ro.sqlite") << "";
        std::filesystem::permissions(folder / "ro.sqlite", std::filesystem::perms::owner_read);
        SaveStore readOnly(log);
        auto ro = readOnly.open(folder / "ro.sqlite");
        EXPECT_FALSE(ro);
        EXPECT_EQ(ro.fault, SaveFault::ReadOnly);
    }

    struct Case {
        SaveFault fault;
        const char* text;
    } cases[] = {
        { SaveFault::NotAFile,
            "保存できません（保存先にファイルではなくフォルダがあります）。\nこのまま遊べますが、進み具合は保"
            "存されません。" },
        { SaveFault::InUse,
            "保存できません（ほかのゲームがセーブデータを使用中です）。\nこのまま遊べますが、進み具合は保存さ"
            "れません。" },
        { SaveFault::ReadOnly,
            "保存できません（保存先が読み取り専用です）。\nこのまま遊べますが、進み具合は保存されません。" },
    };
    for (auto& c : cases)
        EXPECT_EQ(SaveNotice::cannotSaveText(c.fault, true), c.text);
}

// On a real small file system (scripts/with-small-disk.sh mounts one and names
// it in TOVRIN_SMALL_DISK): the journal stays small, a full disk stops the
// commits without losing a change, and they go on once room is made.
TEST(SaveSmallDisk, AFullDiskLosesNothingAndSavingResumesWhenThereIsRoom)
{
    const char* disk = std::getenv("TOVRIN_SMALL_DISK");
    if (!disk)
        GTEST_SKIP() << "no small file system to fill (run under scripts/with-small-disk.sh, which needs "
                        "unshare and tmpfs)";
    std::filesystem::path root(disk);
    Log log;
    auto path = root / "save.sqlite";
    SaveStore save(log);
    ASSERT_TRUE(save.open(path));
    ParamStore params(log);
    params.setDeclarations(dataSet());
    params.attachSave(&save);
    // Fill the disk but for about 600 KB.
    {
        std::ofstream filler(root / "filler", std::ios::binary);
        auto space = std::filesystem::space(root);
        std::string block(64 * 1024, 'x');
        for (std::uintmax_t written = 0; written + 600 * 1024 < space.available; written += block.size())
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    int count = 0;
    std::uintmax_t largestJournal = 0;
    bool failed = false;
    // Each frame changes a count and adds a text of 2 KB, as a long game would.
    for (int frame = 0; frame < 5000 && !failed; ++frame) {
        params.SetParam("count", ++count);
        params.SetParam("note_" + std::to_string(frame), std::string(2048, 'a' + frame % 26));
        failed = !params.commit();
        std::error_code ec;
        largestJournal = std::max(largestJournal, std::filesystem::file_size(root / "save.sqlite-wal", ec));
    }
    ASSERT_TRUE(failed) << "the disk never filled";
    EXPECT_EQ(save.fault(), SaveFault::NoSpace);
    EXPECT_LE(largestJournal, 2u * SaveStore::walCheckpointPages * 4096 + 64 * 1024)
        << "the journal grew to " << largestJournal << " bytes";
    for (int frame = 0; frame < 20; ++frame) {
        params.SetParam("count", ++count);
        EXPECT_FALSE(params.commit());
    }
    std::filesystem::remove(root / "filler");
    params.SetParam("count", ++count);
    EXPECT_TRUE(params.commit());
    EXPECT_FALSE(save.failing());
    params.attachSave(nullptr);
    save.close();

    SaveStore again(log);
    ASSERT_TRUE(again.open(path));
    for (auto& v : again.values())
        if (v.name == "count") {
            EXPECT_EQ(v.value, ParamValue(count));
        }
}

} // namespace
} // namespace tovrin
