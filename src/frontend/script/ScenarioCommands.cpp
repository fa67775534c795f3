// Play-script commands for the scenario player: finish the running
// scenario, pick an option, and expectations on the scenario.

#include "frontend/script/ScriptRunner.h"
#include "platform/scenario/ScenarioEngine.h"

#include <charconv>

namespace tovrin {

namespace {

using Result = std::optional<std::string>;

// Fails at once, without waiting, when no scenario is running. Otherwise one frame runs after the
// engine is told to finish, so the script's next line meets the scene one frame on.
ScriptTask scenarioEnd(ScriptRunner& runner, const ScriptLine& line)
{
    auto& engine = runner.runtime().scenario();
    if (engine.IsScenarioEnded())
        co_return "expected a running scenario to end, found none running";
    engine.finishScenario();
    co_return co_await runner.runFrames(1);
}

// Turns pages until a choice shows, then picks option N, counted from 0. N is parsed before any
// page is turned, but its range can be checked only once the choice is up and its options are
// known.
ScriptTask scenarioChoose(ScriptRunner& runner, const ScriptLine& line)
{
    int n = -1;
    if (line.tokens.size() != 3
        || std::from_chars(
               line.tokens[2].text.data(), line.tokens[2].text.data() + line.tokens[2].text.size(), n)
                .ec
            != std::errc())
        co_return "usage: scenario choose N";
    auto& engine = runner.runtime().scenario();
    // Pages before the choice are turned as a player would, tap by tap.
    auto failure = co_await runner.poll([&]() -> Result {
        // Tested before the tap below, so no further tap is sent once a choice is on the screen.
        if (engine.choiceShown())
            return std::nullopt;
        if (engine.IsScenarioEnded())
            return "expected a choice, found the scenario ended";
        // The check also acts: each try that finds no choice taps once. The page text is read
        // after that tap, so the message shows the page as the tap left it.
        engine.tap();
        return "expected a choice, found the page " + ScriptRunner::quote(engine.pageText());
    });
    if (failure)
        co_return failure;
    auto options = engine.choiceOptions();
    // With three options 0, 1 and 2 pass, and 3 fails with "expected an option 0..2, found 3".
    if (n < 0 || n >= static_cast<int>(options.size()))
        co_return "expected an option 0.." + std::to_string(options.size() - 1) + ", found "
            + std::to_string(n);
    engine.choose(n);
    co_return co_await runner.runFrames(1);
}

ScriptTask expectScenario(ScriptRunner& runner, const ScriptLine& line)
{
    auto& engine = runner.runtime().scenario();
    if (line.tokens.size() == 3 && (line.tokens[2].text == "running" || line.tokens[2].text == "ended")) {
        bool wantRunning = line.tokens[2].text == "running";
        co_return co_await runner.poll([&]() -> Result {
            bool running = !engine.IsScenarioEnded();
            if (running != wantRunning)
                return std::string("expected the scenario ") + (wantRunning ? "running" : "ended")
                    + ", found it " + (running ? "running at " + engine.currentLabel() : "ended");
            return std::nullopt;
        });
    }
    if (line.tokens.size() == 4 && line.tokens[2].text == "label" && line.tokens[3].quoted) {
        co_return co_await runner.poll([&]() -> Result {
            // The end is tested first, so a label the engine may still hold from an ended scenario
            // does not count as a match.
            if (engine.IsScenarioEnded() || engine.currentLabel() != line.tokens[3].text)
                return "expected scenario label " + ScriptRunner::quote(line.tokens[3].text) + ", found "
                    + (engine.IsScenarioEnded() ? std::string("no scenario running")
                                                : ScriptRunner::quote(engine.currentLabel()));
            return std::nullopt;
        });
    }
    co_return "usage: expect scenario running|ended | expect scenario label \"LABEL\"";
}

} // namespace

// Both words of a command's name stay in the line's tokens, so the first argument of these
// commands is tokens[2].
void registerScenarioCommands(ScriptRunner& runner)
{
    runner.addCommand("scenario end", "scenario end", scenarioEnd);
    runner.addCommand("scenario choose", "scenario choose N", scenarioChoose);
    runner.addCommand("expect scenario", "expect scenario running|ended|label \"L\"", expectScenario);
}

} // namespace tovrin
