/*
 * Decides what follows a chapter and splits unlock lists, reading parameters but never writing
 * them. The caller has to store the new position and open the parts and gods that the returned
 * step names.
 */
#include "game/state/RouteRules.h"

#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"

#include <charconv>

namespace tovrin::game {

UnlockList RouteRules::readUnlockList(std::string_view text)
{
    UnlockList list;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
            piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
            piece.remove_suffix(1);
        if (!piece.empty()) {
            std::int32_t id = 0;
            auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
            // from_chars() takes a leading minus, so "-3" is turned away by this test alone. "3x"
            // fails it too, while "2147483648" passes it and is rejected by the range error.
            bool digitsOnly = piece.find_first_not_of("0123456789") == std::string_view::npos;
            if (digitsOnly && error == std::errc() && end == piece.data() + piece.size())
                list.ids.push_back(id);
            else
                list.rejected.emplace_back(piece);
        }
        // The exit has to come before the cut below: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would not end. An empty text goes round once and gives two empty
        // lists.
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return list;
}

RouteStep RouteRules::next(
    const ParamStore& params, std::int32_t route, std::int32_t story, std::int32_t chapter)
{
    RouteStep step;
    auto field = [&](std::int32_t s, std::string_view name) { return StoryKey::storyField(route, s, name); };
    // A stored chapter at or past the story's count (the data set may have
    // shortened the story) means the story has been read to its end.
    if (chapter < params.GetInt(field(story, "chapterCount"))) {
        // With a chapterCount of 3, a stored chapter 0 leads to chapter 1 and 2 leads to 3, while
        // 3 falls through to the rules below.
        step.kind = RouteStep::Kind::NextChapter;
        step.story = story;
        step.chapter = chapter + 1;
        return step;
    }
    if (params.GetBool(field(story, "NextFlag"))) {
        step.kind = RouteStep::Kind::NextStory;
        step.story = story + 1;
        step.chapter = 1;
        // Both flags are needed: going from one ending story to the next is not a new ending
        // choice.
        step.endingChoice = params.GetBool(field(story + 1, "lastStoryFlag"))
            && !params.GetBool(field(story, "lastStoryFlag"));
        return step;
    }
    step.parts = readUnlockList(params.GetString(field(story, "kaihouHen")));
    step.gods = readUnlockList(params.GetString(field(story, "kaihouChara")));
    // Only the gods lose their 0. Part 0 is a real row (PartSentaku[0]) and stays in the list.
    std::erase(step.gods.ids, 0);
    if (params.GetBool(field(story, "selectHenFlag")))
        step.kind = RouteStep::Kind::PartChoice;
    else if (params.GetBool(field(story, "selectCharaFlag")))
        step.kind = RouteStep::Kind::GodChoice;
    else
        step.kind = RouteStep::Kind::RouteEnd;
    step.story = story;
    step.chapter = chapter;
    return step;
}

} // namespace tovrin::game
