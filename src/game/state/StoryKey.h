#pragma once
// The names of the per-story, per-route and per-part parameters and the
// scenario label of a chapter, formed in one place. The story key of route r,
// story s is the two numbers written one after the other (route 1, story 10:
// "110"); StoryTitle[110].title is that story's title. The story player, the
// story end screen and the memory records use these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::game {

class StoryKey {
public:
    // "12" for route 1, story 2.
    static std::string of(std::int32_t route, std::int32_t story);
    // The same with the story number as a memory record writes it ("2").
    static std::string of(std::int32_t route, std::string_view story);
    // "StoryTitle[12].chapterCount".
    static std::string storyField(std::int32_t route, std::int32_t story, std::string_view field);
    // "CharaSentaku[3].CharaName".
    static std::string charaField(std::int32_t route, std::string_view field);
    // "PartSentaku[0].HenName".
    static std::string partField(std::int32_t part, std::string_view field);
    // A field of any table row: "PartSentaku[" + key + "].Kaihou".
    static std::string tableField(std::string_view table, std::string_view key, std::string_view field);
    // The row key of a table field's name, the inverse of tableField: "12"
    // for ("StoryTitle[12].title", "StoryTitle", "title"); nothing when the
    // name is no field of that table.
    static std::optional<std::string_view> rowKey(
        std::string_view name, std::string_view table, std::string_view field);
    // The scenario label of a chapter: "1_3-2" for route 1, story 3, chapter 2.
    static std::string chapterLabel(std::int32_t route, std::int32_t story, std::int32_t chapter);
    static std::string chapterLabel(std::int32_t route, std::string_view story, std::int32_t chapter);
};

} // namespace tovrin::game
