/*
 * Turns JSON text into maps from names to clips, adding a line to the caller's problem list for
 * what it cannot use and going on with the rest. load only reads the file and hands its text to
 * parse. parse reads music and sounds through readClips and the fade lengths through readSeconds;
 * the interface table comes last because it is checked against the sounds already accepted. The
 * lookups return null for an unknown name, otherwise a pointer into the maps that lasts only as
 * long as the entry does.
 */
#include "platform/services/AudioCatalogue.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tovrin {

namespace {

using Json = nlohmann::json;

// An entry without a usable file is dropped, while a bad title or gain costs only that field: the
// clip stays, with no title or a gain of 1.
void readClips(const Json& root, const char* section, const std::filesystem::path& audioDir,
    const std::string& fileName, std::map<std::string, AudioClip>& out, std::vector<std::string>& problems)
{
    // The key must be known to exist before the lookup below, since operator[] on a const Json is
    // undefined for a missing key. Leaving a section out is no problem.
    if (!root.contains(section))
        return;
    const Json& clips = root[section];
    if (!clips.is_object()) {
        problems.push_back(fileName + ": \"" + section + "\" must be an object of names");
        return;
    }
    for (auto& [name, entry] : clips.items()) {
        std::string where = fileName + ": " + section + "." + name;
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            problems.push_back(where + " needs a \"file\"");
            continue;
        }
        AudioClip clip;
        clip.name = name;
        clip.file = entry["file"].get<std::string>();
        // Files stay inside the audio folder: no absolute paths, no "..".
        std::filesystem::path relative(clip.file);
        bool outside = clip.file.empty() || relative.is_absolute();
        // Whole path parts are compared, so "themes/../a.ogg" is refused although it would end up
        // inside the folder, while "a..b.ogg" passes.
        for (auto& part : relative)
            outside = outside || part == "..";
        if (outside) {
            problems.push_back(
                where + ": the file \"" + clip.file + "\" is not a name inside the audio folder");
            continue;
        }
        clip.path = audioDir / relative;
        if (entry.contains("title")) {
            if (entry["title"].is_string())
                clip.title = entry["title"].get<std::string>();
            else
                problems.push_back(where + ": \"title\" must be a text");
        }
        if (entry.contains("gain")) {
            if (entry["gain"].is_number() && entry["gain"].get<double>() >= 0
                && entry["gain"].get<double>() <= 1)
                clip.gain = entry["gain"].get<double>();
            else
                problems.push_back(where + ": \"gain\" must be a number from 0 to 1");
        }
        out[name] = std::move(clip);
    }
}

// `out` is written only for a number in range, so the caller's default survives a missing or bad
// key: with "crossfadeSeconds" at 12, the value stays 1.5 and a problem is added.
void readSeconds(const Json& root, const char* key, const std::string& fileName, double& out,
    std::vector<std::string>& problems)
{
    if (!root.contains(key))
        return;
    if (root[key].is_number() && root[key].get<double>() >= 0 && root[key].get<double>() <= 10)
        out = root[key].get<double>();
    else
        problems.push_back(fileName + ": \"" + key + "\" must be a number of seconds from 0 to 10");
}

} // namespace

const std::vector<std::string>& AudioCatalogue::interfaceEvents()
{
    // The order carries meaning: AudioService takes an event's position as its rank and plays only
    // the highest of those pending. An event must also be listed here for parse to accept it.
    static const std::vector<std::string> events { "button", "page", "choice", "ticket", "reward" };
    return events;
}

AudioCatalogue AudioCatalogue::load(const std::filesystem::path& audioDir, std::vector<std::string>& problems)
{
    auto file = audioDir / "audio.json";
    std::ifstream in(file);
    if (!in)
        return {};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str(), audioDir, file.string(), problems);
}

AudioCatalogue AudioCatalogue::parse(const std::string& text, const std::filesystem::path& audioDir,
    const std::string& fileName, std::vector<std::string>& problems)
{
    AudioCatalogue catalogue;
    Json root;
    try {
        // The last two arguments make bad JSON throw, which the catch turns into a problem, and
        // let the text contain comments.
        root = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        problems.push_back(fileName + ": not valid JSON: " + e.what());
        return catalogue;
    }
    if (!root.is_object()) {
        problems.push_back(fileName + ": must hold an object with \"music\" and \"sounds\"");
        return catalogue;
    }
    readClips(root, "music", audioDir, fileName, catalogue.m_music, problems);
    readClips(root, "sounds", audioDir, fileName, catalogue.m_sounds, problems);
    readSeconds(root, "crossfadeSeconds", fileName, catalogue.m_crossfade, problems);
    readSeconds(root, "fadeOutSeconds", fileName, catalogue.m_fadeOut, problems);
    if (root.contains("interface")) {
        const Json& events = root["interface"];
        if (!events.is_object()) {
            problems.push_back(fileName + ": \"interface\" must map events to sound names");
        } else {
            const auto& known = interfaceEvents();
            for (auto& [event, sound] : events.items()) {
                if (std::find(known.begin(), known.end(), event) == known.end()) {
                    problems.push_back(fileName + ": interface." + event + " is not an interface event");
                    continue;
                }
                if (!sound.is_string()) {
                    problems.push_back(fileName + ": interface." + event + " must name a sound");
                    continue;
                }
                std::string name = sound.get<std::string>();
                // m_sounds holds only what readClips accepted, so a sound dropped for its file
                // name leads to a second problem here. This check is also what lets interfaceSound
                // find a clip for every stored event.
                if (!catalogue.m_sounds.count(name)) {
                    problems.push_back(fileName + ": interface." + event + " names the sound \"" + name
                        + "\", which is not in \"sounds\"");
                    continue;
                }
                catalogue.m_interface[event] = name;
            }
        }
    }
    return catalogue;
}

const AudioClip* AudioCatalogue::music(const std::string& name) const
{
    auto it = m_music.find(name);
    return it == m_music.end() ? nullptr : &it->second;
}

const AudioClip* AudioCatalogue::sound(const std::string& name) const
{
    auto it = m_sounds.find(name);
    return it == m_sounds.end() ? nullptr : &it->second;
}

const AudioClip* AudioCatalogue::interfaceSound(const std::string& event) const
{
    auto it = m_interface.find(event);
    return it == m_interface.end() ? nullptr : sound(it->second);
}

} // namespace tovrin
