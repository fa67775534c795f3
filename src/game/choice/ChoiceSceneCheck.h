#pragma once
// Checks the choice screens of a loaded scene against the data set, for
// `tovrin lint`: the objects the route selection, the ending choice and the
// character selection look up by name, one entry per part in every list of
// the route selection, a PartSentaku row for every page, and a "selectHen"
// that is one of the pages. The screens survive each of these (they log and
// show less), so lint is where a writer learns of them.

#include <string>
#include <vector>

namespace tovrin {
class ParamStore;
class Scene;
} // namespace tovrin

namespace tovrin::game {

class ChoiceSceneCheck {
public:
    // One text per problem, "scene: /Canvas/Selections/...: what is wrong".
    // Screens missing from the scene are not checked.
    static std::vector<std::string> problems(const Scene& scene, const ParamStore& params);
};

} // namespace tovrin::game
