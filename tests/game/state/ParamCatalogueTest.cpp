#include "game/state/ParamCatalogue.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

// The bundled data set declares every parameter the game uses, with the
// type the game uses it as, and has no faulty rows.
TEST(ParamCatalogue, BundledDataSetPassesLint)
{
    const char* env = std::getenv("TOVRIN_DATA_DIR");
    std::filesystem::path data = env ? env : std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    auto problems = DataLint(ParamCatalogue::entries()).check(data);
    for (const auto& problem : problems)
        ADD_FAILURE() << problem.text();
}

} // namespace
} // namespace tovrin::game
