/*
 * Compares the audio catalogue with its users and with the files on disk, in both directions. The
 * first overload loads the catalogue and passes it to the second, which does the comparing. That
 * one first collects the names used by scripts, scenes and interface events, reporting unknown
 * script and scene names on the way. The clips are then checked against those names, and the
 * folder against the files the clips name.
 */
#include "platform/scenario/AudioLint.h"

#include "platform/scenario/ScenarioScript.h"

#include <algorithm>
#include <set>

namespace tovrin {

namespace fs = std::filesystem;

std::vector<std::string> AudioLint::problems(
    const fs::path& audioDir, const ScenarioScript& script, const std::vector<SceneMusicUse>& sceneMusic)
{
    std::vector<std::string> out;
    // load() puts its own problems into out, so they come before those of the comparison.
    auto catalogue = AudioCatalogue::load(audioDir, out);
    if (!fs::exists(audioDir / "audio.json"))
        out.push_back((audioDir / "audio.json").string() + ": missing; the game has no music or sounds");
    for (auto& p : problems(catalogue, audioDir, script, sceneMusic))
        out.push_back(p);
    return out;
}

std::vector<std::string> AudioLint::problems(const AudioCatalogue& catalogue, const fs::path& audioDir,
    const ScenarioScript& script, const std::vector<SceneMusicUse>& sceneMusic)
{
    std::vector<std::string> out;
    std::set<std::string> usedMusic;
    std::set<std::string> usedSounds;
    const std::string catalogueFile = (audioDir / "audio.json").string();

    for (auto& s : script.statements()) {
        // A music statement without a name asks for no track, so there is nothing to look up.
        if (s.kind == ScenarioStatementKind::Music && !s.name.empty()) {
            usedMusic.insert(s.name);
            if (!catalogue.music(s.name))
                out.push_back(
                    script.location(s) + ": @bgm " + s.name + ": no music of that name in " + catalogueFile);
        } else if (s.kind == ScenarioStatementKind::Sound) {
            usedSounds.insert(s.name);
            if (!catalogue.sound(s.name))
                out.push_back(
                    script.location(s) + ": @se " + s.name + ": no sound of that name in " + catalogueFile);
        }
    }
    for (auto& use : sceneMusic) {
        if (use.music.empty())
            continue;
        usedMusic.insert(use.music);
        if (!catalogue.music(use.music))
            out.push_back("scene " + use.objectPath + ": ScreenMusic " + use.music
                + ": no music of that name in " + catalogueFile);
    }
    // Counting these as used keeps a sound heard only in the interface from being reported as
    // unused below.
    for (auto& [event, sound] : catalogue.interfaceSounds())
        usedSounds.insert(sound);

    // Filled by both checkClips calls, so the folder check must come after them. Paths are
    // normalised to compare equal: "bgm/./a.ogg" and "bgm/a.ogg" give one entry.
    std::set<fs::path> named;
    auto checkClips = [&](const std::map<std::string, AudioClip>& clips, const char* section,
                          const std::set<std::string>& used) {
        for (auto& [name, clip] : clips) {
            named.insert(fs::path(clip.file).lexically_normal());
            // With an error code the test does not throw; a file that cannot be examined is
            // reported as missing.
            std::error_code ec;
            if (!fs::is_regular_file(clip.path, ec))
                out.push_back(
                    catalogueFile + ": " + section + "." + name + ": the file " + clip.file + " is missing");
            if (!used.count(name))
                out.push_back(catalogueFile + ": " + section + "." + name
                    + " is used by no scenario, screen or interface event");
        }
    };
    checkClips(catalogue.allMusic(), "music", usedMusic);
    checkClips(catalogue.allSounds(), "sounds", usedSounds);

    std::error_code ec;
    if (fs::is_directory(audioDir, ec)) {
        std::vector<fs::path> files;
        // An error while walking ends the loop, and the files found until then are still checked.
        for (auto it = fs::recursive_directory_iterator(audioDir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().filename() != "audio.json")
                files.push_back(it->path());
        // Directory order is unspecified; sorting keeps the report the same from run to run.
        std::sort(files.begin(), files.end());
        // Clip files are relative to audioDir, so "data/audio/bgm/a.ogg" under "data/audio" is
        // looked up as "bgm/a.ogg".
        for (auto& file : files)
            if (!named.count(file.lexically_relative(audioDir).lexically_normal()))
                out.push_back(file.string() + ": no music or sound of " + catalogueFile + " uses this file");
    }
    return out;
}

} // namespace tovrin
