#pragma once
// The rules of the route, in one place: what follows a chapter that has been
// read, and how an unlock list is read. The story player (PlayGame) takes the
// step at the start of a turn; the route explorer (`tovrin explore`) walks
// every step, so it checks the rules that play.
//
// After chapter c of story s of route r (c = 0: nothing of it read yet):
//   c < chapterCount            the next chapter of the same story;
//   NextFlag                    chapter 1 of story s + 1; entering a story
//                               marked lastStoryFlag from one that is not is
//                               the ending choice;
//   otherwise                   the story closes a stretch of the route: its
//                               unlock lists (kaihouHen, kaihouChara) open
//                               parts and gods, and it asks for a part choice
//                               (selectHenFlag, which wins), a god choice
//                               (selectCharaFlag), or nothing: the route ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {
class ParamStore;
}

namespace tovrin::game {

struct UnlockList {
    std::vector<std::int32_t> ids;
    // Pieces that are not a number from 0 to 2^31 - 1 (left out).
    std::vector<std::string> rejected;
};

struct RouteStep {
    enum class Kind { NextChapter, NextStory, PartChoice, GodChoice, RouteEnd };
    Kind kind = Kind::RouteEnd;
    // The chapter to read (NextChapter, NextStory).
    std::int32_t story = 0;
    std::int32_t chapter = 0;
    // NextStory into an ending story from a story that is not one.
    bool endingChoice = false;
    // Opened by a story that closes a stretch (PartChoice, GodChoice, RouteEnd).
    UnlockList parts;
    UnlockList gods; // 0 (no god) is never in it
};

class RouteRules {
public:
    static RouteStep next(
        const ParamStore& params, std::int32_t route, std::int32_t story, std::int32_t chapter);
    // "2,3" -> 2, 3. Spaces around a piece are ignored, empty pieces skipped.
    static UnlockList readUnlockList(std::string_view text);
};

} // namespace tovrin::game
