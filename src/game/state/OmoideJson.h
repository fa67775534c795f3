#pragma once
// The memory record list as stored in the parameter "omoide": one JSON object
// {"omoides":[{"characterId":1,"position":"","storyId":"2","kaihouFlag":false},…]}
// in compact form, members in that order. The story player's registration
// (OmoideRecords) and the memories screen read it with parse().
//
// Reading: an empty text is an empty list; members are matched by name,
// unknown members are ignored and a missing one keeps its default; a missing
// "omoides" is an empty list. Text that is not such a list (not JSON, not an
// object, "omoides" not an array, a record of the wrong shape) is an error
// value, so a caller can leave the text alone instead of overwriting it.

#include "game/state/Omoides.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::game {

struct OmoideJsonParsed;

class OmoideJson {
public:
    std::vector<Omoides> omoides;

    static OmoideJsonParsed parse(std::string_view text);

    // The stored form: compact JSON, record members in their fixed order.
    std::string dump() const;

    // Whether a record of route `characterId` holds story `story` (its
    // storyNumber()); records of other routes are not looked at.
    bool holds(std::int32_t characterId, std::int32_t story) const;

    // Sorts all records by story number, ascending (story 10 after story 9);
    // records without a story number go last. Equal numbers keep their order.
    void sortByStory();
};

struct OmoideJsonParsed {
    std::optional<OmoideJson> document; // nothing when the text is not a record list
    std::string error; // what was wrong, for the log
};

} // namespace tovrin::game
