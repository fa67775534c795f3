#pragma once
// The game's debug output, which it does not have: every operation returns at
// once and writes nothing, so the game's own code never adds to the engine's
// log (and so never to the log upload). Kept so that debugging calls can stay
// in the code without effect.

#include <string_view>

namespace tovrin::game {

class Debug {
public:
    template <class... A> static void Assert(bool, A&&...) { }
    template <class... A> static void Log(A&&...) { }
    template <class... A> static void LogFormat(std::string_view, A&&...) { }
    template <class... A> static void LogWarning(A&&...) { }
    template <class... A> static void LogWarningFormat(std::string_view, A&&...) { }
    template <class... A> static void LogError(A&&...) { }
    template <class... A> static void LogErrorFormat(std::string_view, A&&...) { }
    template <class... A> static void LogAssertion(A&&...) { }
    template <class... A> static void LogAssertionFormat(std::string_view, A&&...) { }
    template <class... A> static void LogException(A&&...) { }
    template <class... A> static void DrawLine(A&&...) { }
    template <class... A> static void DrawRay(A&&...) { }
    static void Break() { }
    static void ClearDeveloperConsole() { }
};

} // namespace tovrin::game
