#pragma once
// First stage of reading a scenario script: splits the source into lines and
// turns each meaningful line into one token (label, command, option or page),
// keeping its line number and indentation. Blank lines and comments produce no
// token. Lines that cannot be read (bad UTF-8, an unclosed speaker bracket, an
// empty label) become errors with file and line; lexing goes on after them so
// a writer sees every fault of a file at once. Called by ScenarioParser.

#include "platform/scenario/ScenarioError.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

enum class ScenarioTokenKind { Label, Command, Option, Page };

struct ScenarioToken {
    ScenarioTokenKind kind = ScenarioTokenKind::Page;
    int line = 0;
    int indent = 0; // leading spaces and tabs; a full-width space belongs to the text
    // Label: the name without '*'. Command: the name without '@'. Page: the speaker (may be empty).
    std::string name;
    // Command: the rest of the line after the name, trimmed, and the same split at blanks.
    std::string argument;
    std::vector<std::string> words;
    // Page and option: the text with escapes resolved (\n is a line break).
    std::string text;
};

struct ScenarioLexResult {
    std::vector<ScenarioToken> tokens;
    std::vector<ScenarioError> errors;
};

class ScenarioLexer {
public:
    static ScenarioLexResult lex(std::string_view file, std::string_view source);
};

} // namespace tovrin
