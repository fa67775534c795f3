/*
 * Checks that pages marked as read survive closing and reopening the save file. Two runs of the
 * game are played by two scopes over one SQLite file: the first marks and flushes, the second
 * builds new objects and asks again.
 */
#include "platform/scenario/SaveReadPages.h"

#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tovrin {
namespace {

TEST(SaveReadPages, PagesReadAreRememberedAcrossRuns)
{
    auto dir = std::filesystem::temp_directory_path() / ("tovrin-readpages-" + std::to_string(getpid()));
    // Process ids come round again, so a leftover folder could already hold read pages and fail
    // the first check.
    std::filesystem::remove_all(dir);
    auto path = dir / "save.sqlite";
    Log log;
    log.setEcho(false);
    {
        SaveStore save(log);
        ASSERT_TRUE(save.open(path));
        SaveReadPages pages(save);
        EXPECT_FALSE(pages.isRead("0_0-1#0"));
        pages.markRead("0_0-1#0");
        // Marking a page twice must still leave one entry; the second run counts 2 ids for three
        // calls.
        pages.markRead("0_0-1#0");
        pages.markRead("0_0-1#1");
        // The marks are flushed while the store is still open, before the scope destroys both
        // objects.
        pages.flush();
    }
    {
        SaveStore save(log);
        ASSERT_TRUE(save.open(path));
        SaveReadPages pages(save);
        EXPECT_TRUE(pages.isRead("0_0-1#0"));
        EXPECT_TRUE(pages.isRead("0_0-1#1"));
        EXPECT_FALSE(pages.isRead("0_0-1#2"));
        EXPECT_EQ(save.readPageIds().size(), 2u);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tovrin
