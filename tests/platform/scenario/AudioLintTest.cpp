// `tovrin lint` on the sound: names without files and files nothing uses, on
// a small data set written for the test.

#include "platform/scenario/AudioLint.h"

#include "platform/scenario/ScenarioLibrary.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(AudioLint, ReportsNamesWithoutFilesAndFilesNothingUses)
{
    // The folder belongs to this test alone, so the expected paths are built from it further down
    // instead of being written out.
    test::TempFolder folder;
    auto audio = folder / "audio";
    std::filesystem::create_directories(audio);
    // The path names a temporary stream that closes at the end of the statement, so the catalogue
    // is on disk before the lint reads it. gone has an entry but gets no file, spare gets a file
    // but no use, and tap is used only through the interface button.
    std::ofstream(audio / "audio.json") << R"({
      "music": { "shrine": { "file": "shrine.ogg" }, "gone": { "file": "gone.ogg" }, "spare": { "file": "spare.ogg" } },
      "sounds": { "bell": { "file": "bell.ogg" }, "tap": { "file": "tap.ogg" } },
      "interface": { "button": "tap" }
    })";
    // stray.ogg is the one file without an entry, and gone.ogg is left out on purpose.
    for (const char* file : { "shrine.ogg", "spare.ogg", "bell.ogg", "tap.ogg", "stray.ogg" })
        std::ofstream(audio / file) << "x";
    ScenarioLibrary library;
    ASSERT_TRUE(
        library
            .addSource("s.scenario",
                "*0_0-1\n@bgm shrine\n@se bell\n@bgm none\n@bgm gone\n@bgm festival\n@se thunder\nおわり。\n")
            .empty());
    // A scene with an empty music name, like Quiet, gives no finding.
    auto problems = AudioLint::problems(audio, library.script(),
        { { "/Canvas/TitleView", "shrine" }, { "/Canvas/Omoide", "memories" }, { "/Canvas/Quiet", "" } });
    const std::string json = (audio / "audio.json").string();
    // The whole list is compared, so the order counts too: scenario lines, scenes, catalogue
    // entries, then loose files.
    std::vector<std::string> expected {
        "s.scenario:6: @bgm festival: no music of that name in " + json,
        "s.scenario:7: @se thunder: no sound of that name in " + json,
        "scene /Canvas/Omoide: ScreenMusic memories: no music of that name in " + json,
        json + ": music.gone: the file gone.ogg is missing",
        json + ": music.spare is used by no scenario, screen or interface event",
        (audio / "stray.ogg").string() + ": no music or sound of " + json + " uses this file",
    };
    EXPECT_EQ(problems, expected);
}

TEST(AudioLint, ADataSetWithoutACatalogueIsReported)
{
    // No audio folder is made here, and that gives one problem, not one for each absent thing.
    test::TempFolder folder;
    ScenarioLibrary library;
    auto problems = AudioLint::problems(folder / "audio", library.script(), {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("audio.json: missing"), std::string::npos) << problems[0];
}

} // namespace
} // namespace tovrin
