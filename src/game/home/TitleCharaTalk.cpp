/*
 * Turns a god's talk document into a list of lines and writes a random one into a text object. The
 * static parser reports failure through its return value and a problem text instead of throwing,
 * so the home screen and HomeSceneCheck apply the same rules.
 */
#include "game/home/TitleCharaTalk.h"

#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

#include <nlohmann/json.hpp>

namespace tovrin::game {

// at() throws on a missing key and get() on a wrong type, so one bad record rejects the whole
// document, even if the fault is in a field that is never shown.
void from_json(const nlohmann::json& j, TitleCharaTalks& record)
{
    record.characterId = j.at("characterId").get<std::int32_t>();
    record.loveGuage = j.at("loveGuage").get<std::int32_t>();
    record.time = j.at("time").get<std::int32_t>();
    record.talk = j.at("talk").get<std::string>();
}

void from_json(const nlohmann::json& j, TitleCharaTalkJson& document)
{
    document.titleCharaTalks = j.at("titleCharaTalks").get<std::vector<TitleCharaTalks>>();
}

void TitleCharaTalk::registerType(BehaviourRegistry& registry)
{
    registry.define<TitleCharaTalk>("TitleCharaTalk")
        .needs(&TitleCharaTalk::m_engine, &TitleCharaTalk::m_log, &TitleCharaTalk::m_random);
}

std::optional<std::vector<std::string>> TitleCharaTalk::lines(const std::string& json, std::string& problem)
{
    if (json.empty()) {
        problem = "no talk lines (empty text)";
        return std::nullopt;
    }
    TitleCharaTalkJson document;
    try {
        // Syntax errors and the failures of both from_json functions derive from this exception
        // type, so one catch covers them all.
        document = nlohmann::json::parse(json).get<TitleCharaTalkJson>();
    } catch (const nlohmann::json::exception& e) {
        problem = std::string("not a talk-line document: ") + e.what();
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (auto& record : document.titleCharaTalks)
        result.push_back(record.talk);
    // An empty array parses without error but is refused here, so a returned list has at least one
    // line and CharaTalks can index it.
    if (result.empty()) {
        problem = "\"titleCharaTalks\" holds no line";
        return std::nullopt;
    }
    return result;
}

void TitleCharaTalk::CharaTalks(Text* talk)
{
    auto& params = m_engine->params();
    int c = params.GetInt("chara_id");
    // Route 0 has no god of its own; the id comes from the draw that CharaImage stored just
    // before.
    if (c == 0)
        c = params.GetInt("chara_id_kyotuu");
    std::string name = StoryKey::charaField(c, "serif");
    std::string problem;
    std::optional<std::vector<std::string>> found;
    if (!params.has(name))
        problem = "the parameter is not declared";
    else
        found = lines(params.GetString(name), problem);
    if (!found) {
        m_log->error("TitleCharaTalk: " + name + ": " + problem + "; no line is shown");
        // Clears the text so that a line from an earlier activation does not stay beside the new
        // picture.
        if (talk)
            talk->setText("");
        return;
    }
    // The upper bound is exclusive: three lines give an index from 0 to 2.
    int index = m_random->range(0, static_cast<int>(found->size()));
    if (index < 0 || index >= static_cast<int>(found->size()))
        index = 0;
    if (talk)
        talk->setText((*found)[index]);
}

} // namespace tovrin::game
