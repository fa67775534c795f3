// The player's settings file: a number that would stall the game is refused
// and the default kept, with a problem that names the key.

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(Settings, NumbersThatAreNotFiniteNegativeOrHugeKeepTheDefault)
{
    // Taken from a fresh `Settings`, so the test need not repeat the default numbers.
    const Settings defaults;
    struct Case {
        const char* text;
        // A pointer to member lets one loop check a different field in each row.
        double Settings::*field;
        const char* key;
    } cases[] = {
        { "[reading]\ntransition_seconds = inf\n", &Settings::transitionSeconds,
            "reading.transition_seconds" },
        { "[reading]\ntext_speed = nan\n", &Settings::textSpeed, "reading.text_speed" },
        { "[reading]\nauto_page_delay = -1\n", &Settings::autoPageDelay, "reading.auto_page_delay" },
        { "[adverts]\nseconds = 1e9\n", &Settings::advertSeconds, "adverts.seconds" },
        { "[window]\nscale = -inf\n", &Settings::windowScale, "window.scale" },
    };
    // The rows fail for different reasons: 1e9 is finite and positive but above 3600, and NaN
    // compares false with everything, so a test such as "below 0 or above 3600" would let it
    // through.
    for (auto& c : cases) {
        std::vector<std::string> problems;
        Settings s = Settings::parse(c.text, "settings.toml", problems);
        EXPECT_EQ(s.*c.field, defaults.*c.field) << c.text;
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0],
            std::string("settings.toml: ") + c.key + " must be a number from 0 to 3600; the default is kept");
    }
    // The lower bound belongs to the range: 0 is accepted without a problem.
    std::vector<std::string> problems;
    Settings s
        = Settings::parse("[reading]\ntransition_seconds = 0\ntext_speed = 80\n", "settings.toml", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.transitionSeconds, 0);
    EXPECT_EQ(s.textSpeed, 80);
}

} // namespace
} // namespace tovrin
