#pragma once
// The terminal front-end's loop (see TextFrontend.h): reads the player's
// lines, turns them into scene events, runs the frames and prints the
// screen (TextScreen) when it has changed, and a caption line 「♪ title」 when
// music or a sound starts.

#include "frontend/text/TextScreen.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tovrin {

class Runtime;
class Scene;

class TextConsole {
public:
    TextConsole(Runtime& runtime, std::ostream& out);
    ~TextConsole();
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    // Plays until "q", the end of the input or the game quits; the exit code.
    int run(std::istream& in);
    // Handles one line of input; false when it asks to quit.
    bool handleLine(const std::string& line);
    // Prints the screen if it differs from the one printed last (or always).
    void printScreen(bool always = false);

private:
    int runTerminal();
    int runStream(std::istream& in);
    void typeInto(const std::string& path, const std::string& text);
    void tapTarget(const TextScreenTarget& target);
    Scene& scene();

    Runtime& m_runtime;
    std::ostream& m_out;
    TextScreen m_screen;
    std::string m_printed;
    // The field picked by its number: the next line is its text.
    std::string m_pendingField;
    // Captions of music and sounds started since the screen was last printed.
    std::vector<std::string> m_captions;
    // The prompt is the last thing printed (a caption then starts a new line).
    bool m_atPrompt = false;
};

} // namespace tovrin
