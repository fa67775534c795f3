#pragma once
// Finds objects the way play scripts and tests name them:
//   "/Canvas/StoryEnd/ToNextButton"   an absolute path from the scene root;
//   "BottunArea/Support"              a path suffix, anywhere in the scene;
//   "Content/omoide_Bunnton[1]/Text"  Name[n]: the n-th active sibling of
//                                     that name, from 0, in scene order.
// A path that several objects match is ambiguous, unless exactly one of them
// is active; the error then lists the matches.

#include "platform/scene/Scene.h"

#include <string>
#include <vector>

namespace tovrin {

struct PathMatch {
    SceneObject* object = nullptr;
    std::string error; // empty when found
};

class PathQuery {
public:
    // The one object the path names, or an error saying why not.
    static PathMatch find(const Scene& scene, const std::string& path);
    // Every object the path matches (indexes applied), active or not.
    static std::vector<SceneObject*> findAll(const Scene& scene, const std::string& path);
};

} // namespace tovrin
