// The window's sound as it leaves the mixer: SDL's disk audio driver writes
// the mixed output to a file, which is then read back and measured. Fixtures
// are half-second sines that loop in whole cycles, so any step larger than a
// sine's own is a click, and any quiet window a gap.

#include "frontend/sdl/SdlAudio.h"

#include "platform/services/AudioCatalogue.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <SDL.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const std::string& name)
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return fs::path(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") / "audio" / name;
}

AudioClip clip(const std::string& name, double gain = 1.0)
{
    AudioClip c;
    c.name = name;
    c.file = name + ".ogg";
    c.path = fixture(c.file);
    c.gain = gain;
    return c;
}

// The output as mono floats (the left channel), 44 100 per second.
struct Output {
    std::vector<float> samples;

    static constexpr int rate = SdlAudio::outputRate;
    std::size_t at(double seconds) const
    {
        return std::min(samples.size(), static_cast<std::size_t>(seconds * rate));
    }
    double rms(double from, double to) const
    {
        std::size_t a = at(from), b = at(to);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i)
            sum += double(samples[i]) * samples[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0;
    }
    // The largest step from one sample to the next.
    double largestStep(double from, double to) const
    {
        double step = 0;
        for (std::size_t i = std::max<std::size_t>(at(from), 1); i < at(to); ++i)
            step = std::max(step, double(std::fabs(samples[i] - samples[i - 1])));
        return step;
    }
    // Seconds of the first sound louder than -60 dB.
    double firstSound() const
    {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::fabs(samples[i]) > 0.001f)
                return double(i) / rate;
        return 1e9;
    }
    // The quietest 10 ms window between two times.
    double quietestWindow(double from, double to) const
    {
        double quietest = 1e9;
        for (double t = from; t + 0.01 <= to; t += 0.005)
            quietest = std::min(quietest, rms(t, t + 0.01));
        return quietest;
    }
    double seconds() const { return double(samples.size()) / rate; }
};

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest()
    {
        char pattern[] = "/tmp/tovrin-disk-audio-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        m_file = pattern;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
        log.setEcho(false);
        log.setRecording(true);
    }
    ~SdlAudioTest() override
    {
        audio.close();
        std::error_code ec;
        fs::remove(m_file, ec);
    }

    void open()
    {
        std::string problem;
        ASSERT_TRUE(audio.open(problem)) << problem;
    }
    static void wait(double seconds) { SDL_Delay(static_cast<Uint32>(seconds * 1000)); }

    // Closes the device and reads what it played.
    Output finish()
    {
        audio.close();
        Output out;
        std::ifstream in(m_file, std::ios::binary);
        std::vector<std::int16_t> frame(SdlAudio::outputChannels);
        while (in.read(
            reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size() * sizeof(std::int16_t))))
            out.samples.push_back(float(frame[0]) / 32768.0f);
        return out;
    }

    Log log;
    SdlAudio audio { &log };
    fs::path m_file;
};

// A 220 Hz sine of amplitude 0.3 steps at most 0.3 × 2π × 220 / 44100 ≈ 0.0094
// per sample, a 330 Hz one 0.014; a cut from one to the other can step 0.6.
constexpr double kClick = 0.05;

TEST_F(SdlAudioTest, MusicPlaysLoopsWithoutASeamAndVolumeZeroIsSilent)
{
    open();
    audio.playMusic(clip("low"), 0);
    wait(1.3); // more than two passes of the half-second track
    audio.setVolumes(0, 1);
    wait(0.3);
    Output out = finish();
    double start = out.firstSound();
    ASSERT_LT(start, 0.5) << "no music came out";
    // The sine's RMS is 0.3 / √2 ≈ 0.21.
    EXPECT_GT(out.rms(start, start + 1.0), 0.15);
    EXPECT_GT(out.quietestWindow(start + 0.01, start + 1.0), 0.1) << "a gap in a looping track";
    EXPECT_LT(out.largestStep(start, start + 1.0), kClick) << "a click in a looping track";
    EXPECT_LT(out.rms(out.seconds() - 0.15, out.seconds()), 1e-4) << "music volume 0 is not silent";
}

TEST_F(SdlAudioTest, ATrackChangeCrossfadesWithoutAGapOrAClick)
{
    open();
    audio.playMusic(clip("low"), 0);
    wait(0.4);
    audio.playMusic(clip("high"), 0.25);
    EXPECT_EQ(audio.musicVoices(), 2);
    wait(0.6);
    EXPECT_EQ(audio.musicVoices(), 1);
    audio.stopMusic(0.1);
    wait(0.3);
    Output out = finish();
    double start = out.firstSound();
    ASSERT_LT(start, 0.5) << "no music came out";
    double end = start + 0.9;
    EXPECT_GT(out.quietestWindow(start + 0.01, end), 0.08) << "a gap at the change";
    EXPECT_LT(out.largestStep(start, out.seconds()), kClick) << "a click at the change or the fade";
    EXPECT_LT(out.rms(out.seconds() - 0.1, out.seconds()), 1e-4) << "the fade out did not end in silence";
}

TEST_F(SdlAudioTest, AnEffectPlaysOverTheMusicAndTwoAtOnce)
{
    open();
    audio.playMusic(clip("low"), 0);
    wait(0.4);
    audio.playSound(clip("effect"));
    audio.playSound(clip("effect", 0.5));
    wait(0.4);
    Output out = finish();
    double start = out.firstSound();
    ASSERT_LT(start, 0.5) << "no music came out";
    double musicAlone = out.rms(start + 0.05, start + 0.3);
    // The effects (RMS 0.35 and half that) lie on the music, so together they are clearly louder.
    double effectStart = start + 0.4;
    double withEffect = 0;
    for (double t = effectStart - 0.1; t < effectStart + 0.2; t += 0.01)
        withEffect = std::max(withEffect, out.rms(t, t + 0.1));
    EXPECT_GT(withEffect, musicAlone * 1.8) << "music " << musicAlone << ", with the effects " << withEffect;
}

TEST_F(SdlAudioTest, NothingPlaysWhileTheAdvertHasTheGamePaused)
{
    // Through the service, as the runtime pauses it for its own advert.
    std::vector<std::string> problems;
    auto catalogue = AudioCatalogue::parse(
        R"({ "music": { "low": { "file": "low.ogg" } }, "sounds": { "effect": { "file": "effect.ogg" } } })",
        fixture(""), "audio.json", problems);
    ASSERT_TRUE(problems.empty());
    AudioService service(log);
    service.setCatalogue(std::move(catalogue));
    Settings settings;
    settings.musicVolume = 100;
    settings.soundVolume = 100;
    service.applySettings(settings);
    open();
    service.setBackend(&audio);
    int screen = 0;
    service.setScreenMusic(&screen, "low");
    wait(0.5);
    service.setPaused(AudioService::PauseReason::Advert, true);
    double pausedAt = 0.5;
    service.playSound("effect"); // an effect asked for during the advert is dropped
    wait(0.6);
    service.setPaused(AudioService::PauseReason::Advert, false);
    wait(0.3);
    service.setBackend(nullptr);
    Output out = finish();
    // The music fades in from the start (1.5 s), so its first sound is near the start of the file.
    double start = out.firstSound();
    ASSERT_LT(start, 0.5) << "no music came out";
    // Allow a buffer or two on each side of the pause (23 ms each).
    double from = start + pausedAt + 0.1;
    EXPECT_LT(out.rms(from, from + 0.4), 1e-4) << "sound came out during the advert";
    EXPECT_GT(out.rms(out.seconds() - 0.2, out.seconds()), 0.01)
        << "the music did not come back after the advert";
}

TEST_F(SdlAudioTest, AFileThatIsNotOggIsWarnedAndSilent)
{
    open();
    AudioClip broken = clip("broken");
    broken.path = fixture("README.md");
    audio.playMusic(broken, 0);
    audio.playSound(broken);
    wait(0.2);
    Output out = finish();
    EXPECT_EQ(out.firstSound(), 1e9);
    int warnings = 0;
    for (auto& entry : log.recorded())
        warnings += entry.text.find("README.md") != std::string::npos;
    EXPECT_EQ(warnings, 2);
}

} // namespace
} // namespace tovrin

namespace tovrin {
namespace {

// Silence closes the device (its thread would wake for every buffer); the
// next sound opens it again and is heard, and music or a sound still playing
// keeps it open however long.
TEST_F(SdlAudioTest, ASilentDeviceClosesAndTheNextSoundOpensItAgain)
{
    open();
    ASSERT_TRUE(audio.deviceRunning());
    audio.closeWhenSilent(10.0);
    audio.closeWhenSilent(10.0 + SdlAudio::silentSeconds / 2);
    EXPECT_TRUE(audio.deviceRunning()) << "closed before it had been silent long enough";
    audio.closeWhenSilent(10.0 + SdlAudio::silentSeconds);
    EXPECT_FALSE(audio.deviceRunning());

    // The disk driver starts its file anew when the device opens again.
    audio.playSound(clip("effect"));
    EXPECT_TRUE(audio.deviceRunning());
    audio.playMusic(clip("low"), 0);
    audio.closeWhenSilent(20.0);
    audio.closeWhenSilent(20.0 + 10 * SdlAudio::silentSeconds);
    EXPECT_TRUE(audio.deviceRunning()) << "closed while music played";
    wait(0.3);
    Output out = finish();
    EXPECT_LT(out.firstSound(), 0.1) << "the sound that opened the device again was not heard at once";
}

} // namespace
} // namespace tovrin
