// Play-script commands for the sound: `expect music NAME` (or `none`) holds
// when that music plays; `expect sound NAME` when that sound has started
// since the last `expect sound` that held; `expect audio paused|playing`.
// Play scripts have no back-end: these check what the game asks for.

#include "frontend/script/ScriptRunner.h"
#include "platform/services/AudioService.h"

#include <algorithm>
#include <memory>

namespace tovrin {

namespace {

using Result = std::optional<std::string>;

ScriptTask expectMusic(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 3)
        co_return "usage: expect music NAME | expect music none";
    std::string wanted = line.tokens[2].text == "none" ? std::string() : line.tokens[2].text;
    co_return co_await runner.poll([&]() -> Result {
        const std::string& playing = runner.runtime().audio().music();
        if (playing == wanted)
            return std::nullopt;
        return "expected the music " + (wanted.empty() ? std::string("none") : ScriptRunner::quote(wanted))
            + ", found " + (playing.empty() ? std::string("none") : ScriptRunner::quote(playing));
    });
}

ScriptTask expectAudio(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 3 || (line.tokens[2].text != "paused" && line.tokens[2].text != "playing"))
        co_return "usage: expect audio paused | expect audio playing";
    bool wantPaused = line.tokens[2].text == "paused";
    co_return co_await runner.poll([&]() -> Result {
        if (runner.runtime().audio().paused() == wantPaused)
            return std::nullopt;
        return std::string("expected the sound ") + (wantPaused ? "paused" : "playing") + ", found it "
            + (wantPaused ? "playing" : "paused");
    });
}

} // namespace

void registerAudioCommands(ScriptRunner& runner)
{
    // The sounds started and not yet matched by an `expect sound`.
    auto heard = std::make_shared<std::vector<std::string>>();
    runner.addCommand("expect music", "expect music NAME|none", expectMusic);
    runner.addCommand("expect audio", "expect audio paused|playing", expectAudio);
    runner.addCommand("expect sound", "expect sound NAME",
        [heard](ScriptRunner& runner, const ScriptLine& line) -> ScriptTask {
            if (line.tokens.size() != 3)
                co_return "usage: expect sound NAME";
            const std::string wanted = line.tokens[2].text;
            co_return co_await runner.poll([&]() -> Result {
                for (auto& name : runner.runtime().audio().takePlayedSounds())
                    heard->push_back(name);
                auto it = std::find(heard->begin(), heard->end(), wanted);
                if (it != heard->end()) {
                    heard->erase(heard->begin(), it + 1);
                    return std::nullopt;
                }
                std::string found;
                for (auto& name : *heard)
                    found += (found.empty() ? "" : ", ") + name;
                return "expected the sound " + ScriptRunner::quote(wanted) + " to start, found "
                    + (found.empty() ? std::string("none since the last one") : found);
            });
        });
}

} // namespace tovrin
