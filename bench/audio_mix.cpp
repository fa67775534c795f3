// The window's sound: what mixing costs and what a playing track holds in
// memory. SDL's disk audio driver with no delay mixes as fast as it can into
// a file, so the CPU time spent per second of audio made is the share of one
// core that mixing takes in play: the game's music (a real track of the data
// set, streamed from its Ogg file) with two sounds over it, looping.
// Memory: the resident size before the music starts and while it plays.
//
//   bench_audio_mix [DATA_DIR]     prints its figures; fails above 2 % of a
//                                  core or 10 MB, or when nothing was mixed

#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SoundSamples.h"
#include "platform/services/AudioCatalogue.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Resident memory in kB, from /proc/self/status.
long residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path data = argc > 1 ? fs::path(argv[1]) : fs::path(TOVRIN_SOURCE_DIR) / "data";
    std::vector<std::string> problems;
    auto catalogue = AudioCatalogue::load(data / "audio", problems);
    const AudioClip* music = catalogue.music("tender");
    const AudioClip* bell = catalogue.sound("bell");
    const AudioClip* reward = catalogue.sound("reward");
    if (!music || !bell || !reward) {
        std::fprintf(stderr,
            "bench_audio_mix: %s/audio lacks the music \"tender\" or the sounds \"bell\", \"reward\"\n",
            data.c_str());
        return 1;
    }
    char pattern[] = "/tmp/tovrin-bench-audio-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        return 1;
    close(fd);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pattern, 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    int status = 0;
    {
        SdlAudio audio;
        std::string problem;
        if (!audio.open(problem)) {
            std::fprintf(stderr, "bench_audio_mix: %s\n", problem.c_str());
            fs::remove(pattern);
            return 1;
        }
        audio.setVolumes(0.7, 0.8);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        long before = residentKb();

        // Two sounds over the music for the whole measurement, started again
        // as soon as they end.
        audio.playMusic(*music, 0);
        for (const AudioClip* sound : { bell, reward }) {
            std::string why;
            if (!SoundSamples::load(sound->path, SdlAudio::outputRate, SdlAudio::outputChannels, why)) {
                std::fprintf(stderr, "bench_audio_mix: a sound cannot play: %s\n", why.c_str());
                status = 1;
            }
        }
        auto keepSounds = [&] {
            for (int i = 0; i < 2 && audio.soundVoices() < 2; ++i)
                audio.playSound(i == 0 ? *bell : *reward);
        };
        keepSounds();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto bytesBefore = fs::file_size(pattern);
        double cpuBefore = cpuSeconds();
        for (int i = 0; i < 100 && status == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            keepSounds();
        }
        double cpu = cpuSeconds() - cpuBefore;
        auto bytes = fs::file_size(pattern) - bytesBefore;
        long during = residentKb();
        audio.close();

        double audioSeconds = double(bytes) / (SdlAudio::outputRate * SdlAudio::outputChannels * 2);
        if (audioSeconds < 1) {
            std::fprintf(
                stderr, "bench_audio_mix: only %.2f s of audio mixed; cannot measure\n", audioSeconds);
            fs::remove(pattern);
            return 1;
        }
        double share = cpu / audioSeconds * 100;
        double addedMb = double(during - before) / 1024;
        std::printf(
            "mixing music + 2 sounds: %.1f s of audio in %.3f s of CPU = %.2f %% of one core (limit 2 %%)\n",
            audioSeconds, cpu, share);
        std::printf(
            "memory added by playing \"%s\" (streamed): %.2f MB (limit 10 MB; resident %ld -> %ld kB)\n",
            music->name.c_str(), addedMb, before, during);
        if (share > 2 || addedMb > 10)
            status = 1;
    }
    fs::remove(pattern);
    return status;
}
