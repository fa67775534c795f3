#pragma once
// Where the `tovrin` program and the test fixtures are, for tests that run
// the program as a whole: from ctest's environment when it is set, else the
// program beside the test binaries (build/tests/ -> build/tovrin) and the
// fixtures of the source tree.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tovrin {

inline std::string tovrinBinary()
{
    if (const char* env = std::getenv("TOVRIN_BIN"); env && *env)
        return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tovrin").string();
}

inline std::string fixturesDir()
{
    if (const char* env = std::getenv("TOVRIN_FIXTURES"); env && *env)
        return env;
    return TOVRIN_SOURCE_DIR "/tests/fixtures";
}

} // namespace tovrin
