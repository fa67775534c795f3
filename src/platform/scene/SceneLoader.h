#pragma once
// Loads a scene file (JSON, comments allowed) into a Scene: objects, their
// components and layout, the behaviours with their references, fields and
// click bindings. The file format is described in docs/scene-format.md.
//
// Every problem is collected with the file, the object path and what was
// expected; a scene with any error must not be started.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Scene.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tovrin {

struct SceneLoadError {
    std::string file;
    std::string objectPath;
    std::string message;
    // "data/scene/game.json: /Canvas/StoryEnd: unknown behaviour \"StoryEnnd\""
    std::string text() const;
};

struct SceneLoadResult {
    std::vector<SceneLoadError> errors;
    bool ok() const { return errors.empty(); }
    std::string text() const; // every error, one per line
};

class SceneLoader {
public:
    explicit SceneLoader(const BehaviourRegistry& registry)
        : m_registry(registry)
    { }

    // Adds the file's object tree under the scene's root. Includes are resolved
    // relative to the including file.
    SceneLoadResult loadFile(const std::filesystem::path& file, Scene& scene);
    // The same from a text (for tests); `fileName` is used in messages and
    // `baseDir` for includes.
    SceneLoadResult loadText(const std::string& text, const std::string& fileName, Scene& scene,
        const std::filesystem::path& baseDir = {});

private:
    const BehaviourRegistry& m_registry;
};

} // namespace tovrin
