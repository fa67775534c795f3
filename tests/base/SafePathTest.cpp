/*
 * Checks which relative paths are accepted as staying inside their folder, and the reason given
 * for each refusal.
 */
#include "base/SafePath.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(SafePath, OnlyPathsThatStayInsideTheirFolderPass)
{
    struct Case {
        std::string path;
        const char* why; // nullptr: safe
    };
    // Dots are refused only as a whole part, so "..a" and "b.." pass. A length of exactly
    // kMaxLength is still allowed. "images/" fails for the empty part after its slash.
    const Case cases[] = {
        { "images/bg_shrine.png", nullptr },
        { "a", nullptr },
        { "..a/b..", nullptr },
        { std::string(SafePath::kMaxLength, 'a'), nullptr },
        { std::string(SafePath::kMaxLength + 1, 'a'), "path too long" },
        { "", "empty path" },
        { "/etc/passwd", "absolute path" },
        { "images\\bg.png", "path with a backslash or NUL" },
        { std::string("a\0b", 3), "path with a backslash or NUL" },
        { "../secret", "path with an empty, \".\" or \"..\" part" },
        { "images/../../secret", "path with an empty, \".\" or \"..\" part" },
        { "images/./bg.png", "path with an empty, \".\" or \"..\" part" },
        { "images//bg.png", "path with an empty, \".\" or \"..\" part" },
        { "images/", "path with an empty, \".\" or \"..\" part" },
    };
    for (const auto& c : cases) {
        // Shortened so that the rows of kMaxLength characters do not flood the trace.
        SCOPED_TRACE(c.path.substr(0, 40));
        std::string why;
        EXPECT_EQ(SafePath::isSafe(c.path, &why), c.why == nullptr);
        EXPECT_EQ(why, c.why ? c.why : "");
        // The reason is optional, and leaving it out must not change the verdict.
        EXPECT_EQ(SafePath::isSafe(c.path), c.why == nullptr);
    }
}

} // namespace
} // namespace tovrin
