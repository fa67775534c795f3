/*
 * Compares the route ids found in the parameter names with the talk texts and with the home
 * character's picture list. The ids are first reduced to the gods that can appear on the home
 * screen, and that one set then drives both checks. Problems are only collected, talk texts before
 * pictures and each group in ascending id order; the scene and the parameters are left as they
 * are.
 */
#include "game/home/HomeSceneCheck.h"

#include "game/home/TitleCharaController.h"
#include "game/home/TitleCharaTalk.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Scene.h"

#include <charconv>
#include <set>

namespace tovrin::game {

namespace {

// Searches depth first, the object itself before its children, and stops at the first controller,
// so a second one in the scene would not be looked at.
const TitleCharaController* findController(const SceneObject& object)
{
    if (auto* controller = object.component<TitleCharaController>())
        return controller;
    for (auto& child : object.children())
        if (auto* found = findController(*child))
            return found;
    return nullptr;
}

// The route ids that have a talk-line field, from "CharaSentaku[c].serif".
std::set<int> routeIds(const ParamStore& params)
{
    std::set<int> ids;
    for (auto& name : params.names()) {
        auto key = StoryKey::rowKey(name, "CharaSentaku", "serif");
        if (!key)
            continue;
        int id = 0;
        auto [ptr, ec] = std::from_chars(key->data(), key->data() + key->size(), id);
        // from_chars also succeeds on a numeric prefix, so the end pointer is compared too: a key
        // "3a" would read as 3 but is dropped.
        if (ec == std::errc() && ptr == key->data() + key->size())
            ids.insert(id);
    }
    return ids;
}

} // namespace

std::vector<std::string> HomeSceneCheck::problems(const Scene& scene, const ParamStore& params)
{
    std::vector<std::string> out;
    auto ids = routeIds(params);
    // The common route shows god 1 or 2 and their lines.
    std::set<int> talking;
    for (int id : ids)
        if (id >= 1)
            talking.insert(id);
    // With ids 0 and 3 the set becomes 1, 2 and 3, matching the range(1, 3) draw in
    // TitleChara::CharaImage.
    if (ids.contains(0)) {
        talking.insert(1);
        talking.insert(2);
    }
    for (int id : talking) {
        std::string name = StoryKey::charaField(id, "serif");
        // Gods 1 and 2 may be in the set only because route 0 added them, so their own field need
        // not exist.
        if (!params.has(name)) {
            out.push_back("data: " + name + ": missing; the home screen shows no line for this god");
            continue;
        }
        std::string problem;
        auto value = params.GetParam(name);
        // The type test must come before std::get, which throws when the variant holds something
        // else.
        if (!value || !std::holds_alternative<std::string>(*value))
            out.push_back("data: " + name + ": not a text; the home screen shows no line for this god");
        else if (!TitleCharaTalk::lines(std::get<std::string>(*value), problem))
            out.push_back("data: " + name + ": " + problem + "; the home screen shows no line for this god");
    }
    if (auto* controller = findController(scene.root())) {
        const auto& entries = controller->charaObject();
        // Ids here start at 1, so id - 1 is a valid index once the size test has passed; with
        // three entries, id 3 checks entry 2 and id 4 is reported.
        for (int id : talking)
            if (id > static_cast<int>(entries.size()) || !entries[id - 1])
                out.push_back("scene: " + controller->object().path()
                    + ": TitleCharaController.charaObject has no " + "picture entry " + std::to_string(id - 1)
                    + " for route " + std::to_string(id));
    }
    return out;
}

} // namespace tovrin::game
