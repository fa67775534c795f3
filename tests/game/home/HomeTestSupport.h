#pragma once
// Shared steps of the home screen tests: a game past its boot, the local
// clock and time zone, and reopening a screen so its activation runs again.

#include "base/LocalTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/scene/View.h"
#include "platform/services/Clock.h"
#include "support/TestGame.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tovrin::game::test {

using tovrin::test::TestGame;

// Sets TZ for the life of the object, and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

inline std::time_t localTime(int y, int mo, int d, int h, int mi, int s)
{
    std::tm tm = LocalTime::fields(y, mo, d, h, mi, s);
    return std::mktime(&tm);
}

inline void setClock(TestGame& game, std::time_t when)
{
    game.runtime().scriptedClock()->set(static_cast<double>(when));
}

inline std::string text(TestGame& game, const std::string& path)
{
    return game.text(path);
}

inline bool active(TestGame& game, const std::string& path)
{
    return game.active(path);
}

// Runs the start-up of a later run (the name is set): the boot, then the
// start screen's button, up to the home screen.
inline void pastBoot(TestGame& game)
{
    game.params().SetParam("tutorialStoryFlag", false);
    for (int i = 0; i < 600 && !active(game, "/Canvas/StartTitle/StartButton"); ++i)
        game.frames(1);
    game.play("tap StartTitle/StartButton");
    game.frames(30);
}

// Closes the view (if open), lets its fade end, and opens it again.
inline void reopen(TestGame& game, View& view)
{
    view.Close();
    for (int i = 0; i < 120 && view.object().activeSelf(); ++i)
        game.frames(1);
    view.Open();
}

} // namespace tovrin::game::test
