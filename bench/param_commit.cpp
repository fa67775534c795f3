// Costs of the parameter store and its save:
//   FrameCommit10       one frame that changes 10 parameters and commits them
//                       (goal: median at most 1 ms per frame);
//   LoadDeclarations1000 reading a data set of 1,000 parameter declarations
//                       (part of the 20 ms start budget, with the scene load);
//   StartWithSave1000   declarations, opening a save that holds 200 values and
//                       putting them over the declarations: the whole start.
// FrameCommit10 also reports the median and the 99th percentile of single
// frames (median_us, p99_us), since a mean hides stalls.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tovrin;

// Times committing parameters, reading their declarations and a whole start from a save, on files
// generated in a temporary folder. writeDataSet fills a ScratchFolder and the benchmarks read that
// data set back through ParamDeclarations; setTenParameters uses names it generates, both for the
// timed frames and for preparing a save. In each benchmark the folder is declared first, so it is
// destroyed last, after any store and save working in it. A store is attached to its save before
// values are set or read, and detached while both still exist.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the X characters in place, so it needs this writable string; on
        // failure it returns null and m_path stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~ScratchFolder()
    {
        // The overload with an error code reports a failed removal without throwing, which matters
        // in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A data set of 1,000 parameters shaped like the game's: 400 scalars of the
// three types and a StoryTitle table of 100 rows with 6 fields.
void writeDataSet(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir / "params");
    std::ofstream scalars(dir / "params" / "params.tsv");
    scalars << "name\ttype\tvalue\nasset_utage_ver\tstring\t1.0.0\n";
    for (int i = 1; i < 400; ++i) {
        // The remainder fixes both type and name: i = 3 gives count_3 with 21, i = 4 gives flag_4
        // with false, i = 5 gives text_5. setTenParameters depends on this pattern.
        switch (i % 3) {
        case 0:
            scalars << "count_" << i << "\tint\t" << i * 7 << "\n";
            break;
        case 1:
            scalars << "flag_" << i << "\tbool\t" << (i % 2 ? "true" : "false") << "\n";
            break;
        default:
            // The doubled backslash writes the two characters of an escape, not a line break, so
            // the row stays on one line.
            scalars << "text_" << i << "\tstring\t神様のお話その" << i << "\\n二行目\n";
        }
    }
    std::ofstream stories(dir / "params" / "StoryTitle.tsv");
    stories
        << "key\tchapterCount:int\tNextFlag:bool\tlastStoryFlag:bool\tkaihouHen:string\tkaihouChara:string\t"
           "title:string\n";
    for (int route = 0; route < 10; ++route) {
        for (int story = 0; story < 10; ++story)
            stories << route << story << "\t" << 3 << "\ttrue\tfalse\t0\t1,2\t第" << story
                    << "話 雨上がりの空\n";
    }
}

std::string frameText(int frame)
{
    return "frame " + std::to_string(frame) + " の記録";
}

void setTenParameters(ParamStore& store, int frame)
{
    // The names are count_3, 6, 9, 12, then flag_1, 4, 7 and text_2, 5, 8. Frame 1 sets the counts
    // to 1 to 4, frame 2 to 2 to 5; flags flip and texts change too, so all ten values differ from
    // the frame before.
    for (int i = 0; i < 4; ++i)
        store.SetParam("count_" + std::to_string(3 * (i + 1)), frame + i);
    for (int i = 0; i < 3; ++i)
        store.SetParam("flag_" + std::to_string(3 * i + 1), frame % 2 == 0);
    for (int i = 0; i < 3; ++i)
        store.SetParam("text_" + std::to_string(3 * i + 2), frameText(frame + i));
}

void frameCommit(benchmark::State& state, SaveStore::Durability durability)
{
    ScratchFolder folder;
    writeDataSet(folder.path() / "data");
    Log log;
    log.setEcho(false);
    auto declarations = ParamDeclarations::loadDataSet(folder.path() / "data");
    SaveStore save(log);
    if (!save.open(folder.path() / "save.sqlite", durability)) {
        state.SkipWithError("cannot open the save");
        return;
    }
    ParamStore store(log);
    store.setDeclarations(declarations);
    store.attachSave(&save);

    std::vector<double> frames;
    // Reserved up front, and filled only to capacity below, so the vector never reallocates during
    // the loop; later frames still run but are not sampled.
    frames.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        setTenParameters(store, ++frame);
        if (!store.commit()) {
            state.SkipWithError("commit failed");
            break;
        }
        auto end = std::chrono::steady_clock::now();
        if (frames.size() < frames.capacity())
            frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        // Both indexes stay inside the vector for any non-zero size: 200 samples give 100 for the
        // median and 198 for the 99th percentile, one sample gives 0 for both.
        state.counters["median_us"] = frames[frames.size() / 2];
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    }
    store.attachSave(nullptr);
}

void FrameCommit10(benchmark::State& state)
{
    frameCommit(state, SaveStore::Durability::Normal);
}
void FrameCommit10FullSync(benchmark::State& state)
{
    frameCommit(state, SaveStore::Durability::Full);
}

void LoadDeclarations1000(benchmark::State& state)
{
    ScratchFolder folder;
    writeDataSet(folder.path() / "data");
    std::size_t count = 0;
    for (auto _ : state) {
        auto declarations = ParamDeclarations::loadDataSet(folder.path() / "data");
        count = declarations.entries().size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["params"] = static_cast<double>(count);
}

void StartWithSave1000(benchmark::State& state)
{
    ScratchFolder folder;
    writeDataSet(folder.path() / "data");
    auto savePath = folder.path() / "save.sqlite";
    Log log;
    log.setEcho(false);
    {
        // A save in which 200 parameters have been written.
        SaveStore save(log);
        // This save and its store end with the enclosing block, before the timed loop opens the
        // same file.
        save.open(savePath);
        ParamStore store(log);
        store.setDeclarations(ParamDeclarations::loadDataSet(folder.path() / "data"));
        store.attachSave(&save);
        setTenParameters(store, 1);
        // Together with the ten above, 100 chapter counts and 90 titles make the 200 writes, all
        // in one commit. Row 7 becomes StoryTitle[07], matching the key in the generated table.
        for (int row = 0; row < 100; ++row) {
            std::string key = "StoryTitle[" + std::to_string(row / 10) + std::to_string(row % 10) + "].";
            store.SetParam(key + "chapterCount", row);
            if (row < 90)
                store.SetParam(key + "title", "読んだ話 " + std::to_string(row));
        }
        store.commit();
        store.attachSave(nullptr);
    }
    for (auto _ : state) {
        auto declarations = ParamDeclarations::loadDataSet(folder.path() / "data");
        SaveStore save(log);
        save.open(savePath);
        ParamStore store(log);
        store.setDeclarations(declarations);
        store.attachSave(&save);
        // count_3 is declared as 21 but was set to 1 for the save, so this reads a parameter that
        // both sources supply. The destructors at the end of each pass are timed too.
        benchmark::DoNotOptimize(store.GetInt("count_3"));
        store.attachSave(nullptr);
    }
}

} // namespace

// Every repetition calls the function afresh with a new folder, and the reported median_us and
// p99_us are aggregates over those runs.
BENCHMARK(FrameCommit10)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FrameCommit10FullSync)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(LoadDeclarations1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StartWithSave1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
