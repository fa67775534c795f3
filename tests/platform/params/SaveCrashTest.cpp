// A game killed at any moment must leave a save in which every frame is
// either whole or absent. A child process plays "frames" that set a and b to
// the same counter (with some bulk between them) and commit each frame; the
// test kills it with SIGKILL at random moments and checks the reopened save.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"
#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovrin {
namespace {

ParamDeclarations crashDataSet()
{
    ParamDeclarations declarations;
    std::string rows = "name\ttype\tvalue\na\tint\t0\nb\tint\t0\nflag\tbool\tfalse\n";
    for (int i = 0; i < 8; ++i)
        rows += "bulk" + std::to_string(i) + "\tstring\t\n";
    declarations.addScalarTable(rows, "params.tsv");
    return declarations;
}

// The child: never returns into the test framework.
[[noreturn]] void playFrames(
    const std::filesystem::path& path, const ParamDeclarations& declarations, int ready)
{
    Log log;
    log.setEcho(false);
    SaveStore save(log);
    if (!save.open(path))
        _exit(3);
    ParamStore store(log);
    store.setDeclarations(declarations);
    store.attachSave(&save);
    std::int32_t counter = store.GetInt("a");
    bool told = false;
    while (true) {
        ++counter;
        store.SetParam("a", counter);
        for (int i = 0; i < 8; ++i)
            store.SetParam(
                "bulk" + std::to_string(i), std::string(512 + counter % 97, static_cast<char>('a' + i)));
        store.SetParam("flag", counter % 2 == 0);
        store.SetParam("b", counter);
        if (!store.commit())
            _exit(4);
        if (!told) {
            char byte = 1;
            if (write(ready, &byte, 1) != 1)
                _exit(5);
            told = true;
        }
    }
}

TEST(SaveCrash, AKilledGameLeavesOnlyWholeFrames)
{
    test::TempFolder folder;
    auto path = folder / "save.sqlite";
    auto declarations = crashDataSet();
    // The moments of the kills come from a seed, printed so that a failure
    // can be played again: TOVRIN_CRASH_SEED=<seed> gives the same kills.
    std::uint32_t seed = std::random_device {}();
    if (const char* given = std::getenv("TOVRIN_CRASH_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    std::printf("SaveCrash seed %u (repeat with TOVRIN_CRASH_SEED=%u)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("TOVRIN_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 30000);

    std::int32_t last = 0;
    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            playFrames(path, declarations, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        // Wait for the first committed frame, so that each kill lands among
        // the frames and not in the start-up.
        pollfd waitReady { pipeEnds[0], POLLIN, 0 };
        ASSERT_EQ(poll(&waitReady, 1, 10000), 1) << "the child did not start";
        int delay = delayMicros(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, status " << status;

        Log log;
        log.setEcho(false);
        log.setRecording(true);
        SaveStore save(log);
        auto opened = save.open(path);
        ASSERT_TRUE(opened.ok) << opened.problem;
        ASSERT_TRUE(opened.movedTo.empty()) << "round " << round << ": " << opened.problem;
        ParamStore store(log);
        store.setDeclarations(declarations);
        store.attachSave(&save);
        std::int32_t a = store.GetInt("a");
        std::int32_t b = store.GetInt("b");
        EXPECT_EQ(a, b) << "round " << round << " after " << delay << " us";
        EXPECT_EQ(store.GetBool("flag"), a % 2 == 0) << "round " << round;
        EXPECT_EQ(store.GetString("bulk3").size(), static_cast<std::size_t>(512 + a % 97))
            << "round " << round;
        EXPECT_GT(a, last) << "round " << round << ": committed frames were lost";
        last = a;
        store.attachSave(nullptr);
    }
}

} // namespace
} // namespace tovrin
