#include "game/state/StoryKey.h"

namespace tovrin::game {

std::string StoryKey::of(std::int32_t route, std::int32_t story)
{
    return std::to_string(route) + std::to_string(story);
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

std::string StoryKey::chapterLabel(std::int32_t route, std::int32_t story, std::int32_t chapter)
{
    return std::to_string(route) + "_" + std::to_string(story) + "-" + std::to_string(chapter);
}

} // namespace tovrin::game
