/*
 * Turns a fixture name into a path under TOVRIN_FIXTURES, or under the source tree when that is
 * unset, and loads it with an empty behaviour registry; a load error fails the test without
 * stopping it, so the scene is still started and returned.
 */
#pragma once
// Loads a fixture scene of tests/fixtures/frontend/ (no behaviours) and starts it.

#include "platform/scene/SceneLoader.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tovrin {

inline std::string frontendFixture(const std::string& name)
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return std::string(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") + "/frontend/" + name;
}

inline std::unique_ptr<Scene> loadFrontendFixture(const std::string& name)
{
    auto scene = std::make_unique<Scene>();
    BehaviourRegistry registry;
    SceneLoader loader(registry);
    auto result = loader.loadFile(frontendFixture(name), *scene);
    EXPECT_TRUE(result.ok()) << result.text();
    scene->start();
    return scene;
}

} // namespace tovrin
