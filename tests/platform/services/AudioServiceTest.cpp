// Which music plays and what the back-end is told: the scenario's music over
// the screens', the last screen's over earlier ones, fades on every change,
// volumes and the mute switch, pausing, and one interface sound per tap.

#include "platform/services/AudioService.h"

#include "platform/services/AudioBackend.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Writes down every call as a line.
class RecordingBackend final : public AudioBackend {
public:
    void playMusic(const AudioClip& clip, double fade) override
    {
        calls.push_back("music " + clip.name + " " + str(fade));
    }
    void stopMusic(double fade) override { calls.push_back("stop " + str(fade)); }
    void playSound(const AudioClip& clip) override { calls.push_back("sound " + clip.name); }
    void setVolumes(double music, double sounds) override
    {
        calls.push_back("volumes " + str(music) + " " + str(sounds));
    }
    void setPaused(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    // Empties the list as it hands it over, so each check sees only the calls made since the last
    // one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;

private:
    // %g drops trailing zeros and rounds to six digits, so 2.0 is written as "2" and a volume of
    // 0.7 stays "0.7" whatever its last binary digits.
    static std::string str(double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
};

// The two fade times differ, so a recorded line shows which was used: "music shrine 2" for a
// change of music, "stop 1" for silence. "memories" has no title and the event "ticket" has no
// sound; the tests below rely on the missing event.
const char* kCatalogue = R"({
  "crossfadeSeconds": 2, "fadeOutSeconds": 1,
  "music": { "home": { "file": "home.ogg", "title": "縁側" }, "shrine": { "file": "shrine.ogg", "title": "神社の朝" },
             "memories": { "file": "memories.ogg" } },
  "sounds": { "tap": { "file": "tap.ogg", "gain": 0.3 }, "page": { "file": "page.ogg" },
              "choice": { "file": "choice.ogg" }, "bell": { "file": "bell.ogg", "title": "鈴の音" } },
  "interface": { "button": "tap", "page": "page", "choice": "choice" }
})";

class AudioServiceTest : public ::testing::Test {
protected:
    // Attaching a back-end tells it the current state at once. take() throws those lines away, so
    // each test starts with an empty record.
    AudioServiceTest()
    {
        log.setEcho(false);
        log.setRecording(true);
        std::vector<std::string> problems;
        audio.setCatalogue(AudioCatalogue::parse(kCatalogue, "audio", "audio.json", problems));
        EXPECT_TRUE(problems.empty());
        audio.onCaption = [this](const std::string& c) { captions.push_back(c); };
        audio.setBackend(&backend);
        backend.take();
    }

    // The log is declared before the service that uses it.
    Log log;
    AudioService audio { log };
    RecordingBackend backend;
    std::vector<std::string> captions;
    // Only the addresses of these two count, as keys for the screens; their values are never read.
    int home = 0, memories = 0; // screen identities
};

// An empty string and nullopt mean different things: the first is a running scenario that wants
// silence, so "home" stops; the second is no scenario at all, so the screen's music comes back.
TEST_F(AudioServiceTest, ScenarioMusicRulesWhileItRunsAndHandsBackToTheScreens)
{
    audio.setScreenMusic(&home, "home");
    audio.setScenarioMusic(std::string()); // a chapter starts, no @bgm yet
    audio.setScenarioMusic(std::string("shrine"));
    audio.setScenarioMusic(std::string("shrine")); // the same again changes nothing
    audio.setScenarioMusic(std::nullopt); // the chapter cut short
    EXPECT_EQ(backend.take(),
        (std::vector<std::string> { "music home 2", "stop 1", "music shrine 2", "music home 2" }));
    // Each start of titled music gives a caption, the return to "home" included; stopping gives
    // none.
    EXPECT_EQ(captions, (std::vector<std::string> { "♪ 縁側", "♪ 神社の朝", "♪ 縁側" }));
}

// Setting a screen's music again moves it to the end of the order. So clearing "home" uncovers
// "memories", and clearing that leaves nothing and stops the music.
TEST_F(AudioServiceTest, TheScreenSetLastWinsUntilItGoes)
{
    audio.setScreenMusic(&home, "home");
    audio.setScreenMusic(&memories, "memories");
    audio.setScreenMusic(&home, "home"); // home activated again: it is the last now
    audio.clearScreenMusic(&home);
    audio.clearScreenMusic(&memories);
    audio.clearScreenMusic(&memories); // twice: nothing more
    EXPECT_EQ(backend.take(),
        (std::vector<std::string> {
            "music home 2", "music memories 2", "music home 2", "music memories 2", "stop 1" }));
    EXPECT_EQ(audio.music(), "");
}

// An unknown name still outranks the screen's music, so "home" stops just as it does for an empty
// name.
TEST_F(AudioServiceTest, UnknownMusicIsSilenceAndWarnedOnce)
{
    audio.setScreenMusic(&home, "home");
    audio.setScenarioMusic(std::string("nowhere"));
    audio.setScenarioMusic(std::nullopt);
    audio.setScenarioMusic(std::string("nowhere"));
    EXPECT_EQ(
        backend.take(), (std::vector<std::string> { "music home 2", "stop 1", "music home 2", "stop 1" }));
    int warnings = 0;
    // The comparison adds 0 or 1, so this counts the log entries that quote the name.
    for (auto& entry : log.recorded())
        warnings += entry.text.find("\"nowhere\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// Settings are percentages, and each channel is multiplied by the master volume: music 50 with
// master 50 gives 0.5 × 0.5 = 0.25. Values are held within 0 to 100, so 150 becomes 1 and -20
// becomes 0, and mute sends zero for both.
TEST_F(AudioServiceTest, VolumesComeFromTheSettings)
{
    struct Case {
        double music, sounds, master;
        bool muted;
        const char* told;
    };
    const Case cases[] = {
        { 70, 80, 100, false, "volumes 0.7 0.8" }, { 50, 100, 50, false, "volumes 0.25 0.5" },
        { 70, 80, 100, true, "volumes 0 0" },
        { 150, -20, 100, false, "volumes 1 0" }, // a hand-edited file out of range
    };
    for (auto& c : cases) {
        Settings settings;
        settings.musicVolume = c.music;
        settings.soundVolume = c.sounds;
        settings.masterVolume = c.master;
        settings.muted = c.muted;
        audio.applySettings(settings);
        EXPECT_EQ(backend.take(), std::vector<std::string> { c.told }) << c.told;
    }
}

// Each reason is tracked on its own. The back-end hears "pause" for the first one and "resume"
// when the last is gone, and nothing for the changes between.
TEST_F(AudioServiceTest, PausedForAnyReasonUntilAllAreGoneAndSoundsAreDropped)
{
    audio.setPaused(AudioService::PauseReason::Advert, true);
    audio.setPaused(AudioService::PauseReason::WindowHidden, true);
    // Sounds asked for during a pause are dropped, not kept for later: of the two bells only the
    // one after the resume is played and listed by takePlayedSounds().
    audio.playSound("bell");
    audio.playInterface("button");
    audio.flushInterface();
    audio.setPaused(AudioService::PauseReason::Advert, false);
    EXPECT_TRUE(audio.paused());
    audio.setPaused(AudioService::PauseReason::WindowHidden, false);
    audio.playSound("bell");
    EXPECT_EQ(backend.take(), (std::vector<std::string> { "pause", "resume", "sound bell" }));
    EXPECT_EQ(audio.takePlayedSounds(), std::vector<std::string> { "bell" });
}

// Events gather until flushInterface(), which then plays at most one sound. "choice" wins as the
// second event and "page" as the first, so the kind of event decides, not the order in which they
// came.
TEST_F(AudioServiceTest, OneTapPlaysOnlyItsMostTellingInterfaceSound)
{
    struct Case {
        std::vector<std::string> events;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        { { "button" }, { "sound tap" } },
        { { "button", "choice" }, { "sound choice" } }, // an option of a choice is a button too
        { { "page", "button" }, { "sound page" } },
        { { "ticket" }, {} }, // the data gives this event no sound
        { { "nonsense" }, {} },
    };
    for (auto& c : cases) {
        for (auto& e : c.events)
            audio.playInterface(e);
        audio.flushInterface();
        // take() also clears the record, so no case sees the sounds of the one before.
        EXPECT_EQ(backend.take(), c.played) << c.events.front();
    }
    EXPECT_TRUE(captions.empty()); // interface sounds are the player's own taps: no caption
}

// The state is told in a fixed order, with the pause ahead of the music. The volumes are the
// defaults, as no settings were applied, and the music starts with fade 0 instead of the crossfade
// of 2.
TEST_F(AudioServiceTest, ABackendAttachedLaterHearsTheStateAtOnce)
{
    audio.setBackend(nullptr);
    audio.setScreenMusic(&home, "home");
    audio.setPaused(AudioService::PauseReason::WindowHidden, true);
    RecordingBackend later;
    audio.setBackend(&later);
    EXPECT_EQ(later.take(), (std::vector<std::string> { "volumes 0.7 0.8", "pause", "music home 0" }));
}

// Each text holds a single mistake and must give exactly one problem, which starts with the name
// of the catalogue file so that it can be found.
TEST(AudioCatalogueTest, BadEntriesAreReportedAndTheRestKept)
{
    struct Case {
        const char* text;
        const char* problem; // a part of the one problem expected
    };
    const Case cases[] = {
        { R"({ "music": { "a": { "file": "a.ogg" } )", "not valid JSON" },
        { R"({ "music": { "a": { "title": "x" } } })", "music.a needs a \"file\"" },
        { R"({ "music": { "a": { "file": "../../etc/passwd" } } })", "not a name inside the audio folder" },
        { R"({ "music": { "a": { "file": "/tmp/a.ogg" } } })", "not a name inside the audio folder" },
        { R"({ "sounds": { "a": { "file": "a.ogg", "gain": 3 } } })",
            "\"gain\" must be a number from 0 to 1" },
        { R"({ "sounds": { "a": { "file": "a.ogg" } }, "interface": { "tap": "a" } })",
            "not an interface event" },
        { R"({ "interface": { "button": "missing" } })", "which is not in \"sounds\"" },
        { R"({ "crossfadeSeconds": "long" })", "crossfadeSeconds" },
    };
    for (auto& c : cases) {
        std::vector<std::string> problems;
        AudioCatalogue::parse(c.text, "audio", "audio.json", problems);
        // Stops here if the list is empty, since problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].rfind("audio.json", 0), 0u) << problems[0];
    }
    std::vector<std::string> problems;
    auto kept = AudioCatalogue::parse(
        R"({ "music": { "bad": { "file": "../x.ogg" }, "good": { "file": "good.ogg" } } })", "audio",
        "audio.json", problems);
    // Only the bad entry is left out, and looking it up gives a null pointer. The good one gets
    // its path from the folder passed to parse(): "audio" and "good.ogg" make "audio/good.ogg".
    EXPECT_EQ(kept.music("bad"), nullptr);
    ASSERT_NE(kept.music("good"), nullptr);
    EXPECT_EQ(kept.music("good")->path, std::filesystem::path("audio/good.ogg"));
}

} // namespace
} // namespace tovrin
