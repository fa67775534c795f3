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
    // Prints what changed since the screen printed last: the whole screen when
    // most of it is new (or `always`), else only its new lines; after an
    // action that changed nothing, says so.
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
    std::vector<std::string> m_printed;
    // An action was taken since the last print: "nothing changed" is worth saying.
    bool m_acted = false;
    // The field picked by its number: the next line is its text.
    std::string m_pendingField;
    // Captions of music and sounds started since the screen was last printed.
    std::vector<std::string> m_captions;
    // The prompt is the last thing printed (a caption then starts a new line).
    bool m_atPrompt = false;
};

} // namespace tovrin
