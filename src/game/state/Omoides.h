#pragma once
// One memory record: the player has finished a story that the memories
// gallery can play again. Records live in the JSON list of the parameter
// "omoide" (OmoideJson); the story player adds them (OmoideRecords) and the
// memories screen reads them.

#include <cstdint>
#include <optional>
#include <string>

namespace tovrin::game {

struct Omoides {
    std::int32_t characterId = 0; // route id of the story
    std::string position; // not used by the game; written empty
    std::string storyId; // the story number in decimal digits
    bool kaihouFlag = false; // not used by the game; written false

    // The story number: the decimal digits of storyId before its first "_"
    // ("5" and "5_x" are story 5). Nothing when there are no such digits, so
    // a record written by hand or by an older version never matches a story.
    std::optional<std::int32_t> storyNumber() const;
};

} // namespace tovrin::game
