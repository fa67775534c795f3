#pragma once
// Checks a data set's parameter declarations before play: `tovrin lint`
// calls it with the catalogue of parameters the game reads and writes and
// prints the problems, one per line.
//
// Reported: every fault of the tables (bad header, bad cell, wrong number of
// cells, duplicate name) with file and line; a parameter the game uses that
// is not declared, or is declared with another type; a table the game uses
// that lacks a field; two stories whose StoryTitle keys coincide; a story
// key that belongs to no route. The caller decides the exit status.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamValue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tovrin {

// A scalar parameter the game uses, with the one type it uses it as.
struct ExpectedParam {
    std::string name;
    ParamType type = ParamType::Int;
};

// A field the game uses in every row of an indexed table: Table[key].field.
struct ExpectedField {
    std::string table;
    std::string field;
    ParamType type = ParamType::Int;
};

struct ExpectedParams {
    std::vector<ExpectedParam> scalars;
    std::vector<ExpectedField> fields;
};

struct LintProblem {
    std::string file; // empty: the data set as a whole
    int line = 0;
    std::string message;

    // "FILE:LINE: message", "FILE: message", or "data set: message".
    std::string text() const;
};

class DataLint {
public:
    explicit DataLint(ExpectedParams expected);

    // Loads the declarations of the data set in dataDir and checks them.
    std::vector<LintProblem> check(const std::filesystem::path& dataDir) const;
    // Checks declarations already loaded (their load errors included).
    std::vector<LintProblem> check(const ParamDeclarations& declarations) const;

private:
    void checkScalars(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const;
    void checkFields(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const;
    void checkStoryKeys(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const;

    ExpectedParams m_expected;
};

} // namespace tovrin
