#pragma once
// Reads a JSON text with comments into a document, never throwing: every
// reading error (bad syntax, a number too large for any type such as 1e400)
// comes back as a message with the line and the place in the document where
// it happened: the names of the enclosing objects ("/Header/Panel") and the
// keys below the innermost one ("image.radius"). The scene loader reports it
// as its usual error with file and object path.

#include <nlohmann/json.hpp>
#include <string>

namespace tovrin {

struct JsonProblem {
    std::string objectPath; // "/Header/Panel": the "name"s of the enclosing objects
    std::string keyPath; // "image.radius" below the innermost named object
    std::string message; // "line 12: the number 1e400 is too large"
};

class JsonDocument {
public:
    // True with `out` filled, or false with `problem` set.
    static bool parse(const std::string& text, nlohmann::json& out, JsonProblem& problem);
};

} // namespace tovrin
