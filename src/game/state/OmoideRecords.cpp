/*
 * Turns a finished story into one entry of the JSON list held as text in "omoide": the whole text
 * is parsed, checked for the story, extended, sorted and written back.
 */
#include "game/state/OmoideRecords.h"

#include "game/state/OmoideJson.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/services/Log.h"

namespace tovrin::game {

OmoideRecords::Outcome OmoideRecords::registerStory(
    ParamStore& params, Log* log, std::int32_t route, std::int32_t story)
{
    if (!params.GetBool(StoryKey::storyField(route, story, "omoide")))
        return Outcome::NotMarked;

    auto parsed = OmoideJson::parse(params.GetString("omoide"));
    if (!parsed.document) {
        if (log)
            log->error("OmoideRecords: \"omoide\" is not a memory record list (" + parsed.error
                + "); the record of route " + std::to_string(route) + ", story " + std::to_string(story)
                + " is not added and the stored text is kept");
        return Outcome::Unreadable;
    }
    OmoideJson& document = *parsed.document;
    if (document.holds(route, story))
        return Outcome::AlreadyRecorded;

    // The number is stored as plain decimal text, which Omoides::storyNumber() reads back: story 5
    // becomes "5" and comes back as 5.
    document.omoides.push_back(Omoides { route, "", std::to_string(story), false });
    document.sortByStory();
    params.SetParam("omoide", document.dump());
    return Outcome::Added;
}

bool OmoideRecords::CheckRegisted(const std::string& omoideData, std::int32_t route, std::int32_t story)
{
    auto parsed = OmoideJson::parse(omoideData);
    // An unreadable text and a missing record both give false; a caller that must tell them apart
    // has to parse the text itself.
    return parsed.document && parsed.document->holds(route, story);
}

} // namespace tovrin::game
