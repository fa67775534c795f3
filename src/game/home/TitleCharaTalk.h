#pragma once
// The home character's talk: one line drawn at random from the god's lines in
// `CharaSentaku[c].serif`, a JSON document {"titleCharaTalks": [{"characterId",
// "loveGuage", "time", "talk"}, ...]}. Called by TitleCharaController right
// after the picture, so both show the same god. Lines that are missing, empty
// or not valid JSON show no line and are logged; `tovrin lint` reports them.

#include "platform/scene/Behaviour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class Random;
class ScenarioEngine;
class Text;
} // namespace tovrin

namespace tovrin::game {

// One record of the talk-line document; only `talk` decides what is shown.
struct TitleCharaTalks {
    std::int32_t characterId = 0;
    std::int32_t loveGuage = 0;
    std::int32_t time = 0;
    std::string talk;
};

struct TitleCharaTalkJson {
    std::vector<TitleCharaTalks> titleCharaTalks;
};

class TitleCharaTalk : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // Writes a random line of the current god into `talk`.
    void CharaTalks(Text* talk);

    // The lines of one talk document, in order; nothing and `problem` when the
    // text is not such a document or holds no line.
    static std::optional<std::vector<std::string>> lines(const std::string& json, std::string& problem);

private:
    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Random* m_random = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
