// Play-script commands for adverts: `ad ready` / `ad unready` force whether an
// advert can be shown; `ad result finished|skipped|failed` decides the outcome
// of the next advert shown, which then comes without playing its clip.

#include "frontend/script/ScriptRunner.h"
#include "platform/services/ScriptedAdService.h"

namespace tovrin {

namespace {

using Result = std::optional<std::string>;

Result adCommand(ScriptRunner& runner, const ScriptLine& line)
{
    auto* ads = runner.runtime().scriptedAds();
    if (!ads)
        return "expected scripted adverts, found the runtime's own";
    auto word = [&](size_t i) { return i < line.tokens.size() ? line.tokens[i].text : std::string(); };
    if (line.tokens.size() == 2 && word(1) == "ready") {
        ads->setReady(true);
        return std::nullopt;
    }
    if (line.tokens.size() == 2 && word(1) == "unready") {
        ads->setReady(false);
        return std::nullopt;
    }
    if (line.tokens.size() == 3 && word(1) == "result") {
        if (word(2) == "finished")
            ads->queueResult(AdResult::Finished);
        else if (word(2) == "skipped")
            ads->queueResult(AdResult::Skipped);
        else if (word(2) == "failed")
            ads->queueResult(AdResult::Failed);
        else
            return "expected finished, skipped or failed, found " + ScriptRunner::quote(word(2));
        return std::nullopt;
    }
    return "usage: ad ready | ad unready | ad result finished|skipped|failed";
}

} // namespace

void registerAdvertCommands(ScriptRunner& runner)
{
    runner.addCommand("ad", "ad ready|unready, ad result finished|skipped|failed", adCommand);
}

} // namespace tovrin
