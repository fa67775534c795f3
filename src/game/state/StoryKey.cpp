/*
 * Joins numbers and names into parameter names and scenario labels, and takes a table name apart
 * again. The story, route and part functions all go through tableField(), so the form
 * table[key].field is written there once, and rowKey() has to change with it.
 */
#include "game/state/StoryKey.h"

namespace tovrin::game {

std::string StoryKey::of(std::int32_t route, std::int32_t story)
{
    return std::to_string(route) + std::to_string(story);
}

std::string StoryKey::of(std::int32_t route, std::string_view story)
{
    return std::to_string(route) + std::string(story);
}

std::string StoryKey::storyField(std::int32_t route, std::int32_t story, std::string_view field)
{
    return tableField("StoryTitle", of(route, story), field);
}

std::string StoryKey::charaField(std::int32_t route, std::string_view field)
{
    return tableField("CharaSentaku", std::to_string(route), field);
}

std::string StoryKey::partField(std::int32_t part, std::string_view field)
{
    return tableField("PartSentaku", std::to_string(part), field);
}

std::string StoryKey::tableField(std::string_view table, std::string_view key, std::string_view field)
{
    std::string name(table);
    name += '[';
    name += key;
    name += "].";
    name += field;
    return name;
}

// The returned view points into the text behind `name`, so it must not outlive that text.
std::optional<std::string_view> StoryKey::rowKey(
    std::string_view name, std::string_view table, std::string_view field)
{
    if (!name.starts_with(table))
        return std::nullopt;
    name.remove_prefix(table.size());
    if (!name.starts_with('[') || !name.ends_with(field))
        return std::nullopt;
    // "StoryTitle[12].title" is "[12].title" by now; the two cuts leave "12].", and taking off
    // "]." leaves "12".
    name.remove_prefix(1);
    name.remove_suffix(field.size());
    // Makes the field match as a whole: "StoryTitle[12].subtitle" asked for "title" leaves
    // "12].sub" and is refused.
    if (!name.ends_with("]."))
        return std::nullopt;
    name.remove_suffix(2);
    // Refuses a key with brackets of its own, as in "StoryTitle[1][2].title". An empty key passes
    // and comes back as an empty view.
    if (name.find_first_of("[]") != std::string_view::npos)
        return std::nullopt;
    return name;
}

std::string StoryKey::chapterLabel(std::int32_t route, std::int32_t story, std::int32_t chapter)
{
    return chapterLabel(route, std::to_string(story), chapter);
}

std::string StoryKey::chapterLabel(std::int32_t route, std::string_view story, std::int32_t chapter)
{
    return std::to_string(route) + "_" + std::string(story) + "-" + std::to_string(chapter);
}

} // namespace tovrin::game
