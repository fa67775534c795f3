#pragma once
// Adds the memory record of a finished story to the list in "omoide". The
// story player calls registerStory() when the last chapter of a story has been
// read; a story makes a record only when its StoryTitle[K].omoide is true, and
// each (route, story) at most once. After adding, the list is sorted by story
// number. A stored text that is not a record list is logged and left as it
// is: a registration never overwrites records it cannot read.

#include <cstdint>
#include <string>

namespace tovrin {
class Log;
class ParamStore;
} // namespace tovrin

namespace tovrin::game {

class OmoideRecords {
public:
    enum class Outcome {
        Added, // "omoide" written with the new record
        AlreadyRecorded, // the list holds the story; nothing written
        NotMarked, // the story makes no memory; "omoide" not even read
        Unreadable, // "omoide" is not a record list; logged, nothing written
    };

    static Outcome registerStory(ParamStore& params, Log* log, std::int32_t route, std::int32_t story);

    // Whether the record list text holds route `route`, story `story`. A text
    // that is not a record list holds nothing.
    static bool CheckRegisted(const std::string& omoideData, std::int32_t route, std::int32_t story);
};

} // namespace tovrin::game
