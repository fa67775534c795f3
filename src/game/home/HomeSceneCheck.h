#pragma once
// Checks the home character against the data set, for `tovrin lint`: every
// route id of the CharaSentaku table (1 and up) needs a picture entry in the
// home character's charaObject list, and every `CharaSentaku[c].serif` of
// those routes and of the common route's two gods must be a talk-line
// document with at least one line. The home screen survives each of these (it
// logs and shows nothing), so lint is where a writer learns of them.

#include <string>
#include <vector>

namespace tovrin {
class ParamStore;
class Scene;
} // namespace tovrin

namespace tovrin::game {

class HomeSceneCheck {
public:
    // One text per problem, "data: CharaSentaku[3].serif: what is wrong".
    static std::vector<std::string> problems(const Scene& scene, const ParamStore& params);
};

} // namespace tovrin::game
