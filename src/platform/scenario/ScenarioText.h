#pragma once
// Letter counting for pages that carry inline markup (<size=45>, <color=#40e0d0>,
// </color>, <b>...). A letter is one Unicode code point of the visible text;
// a markup tag counts as no letter and appears whole with the letter after it,
// so a page revealed letter by letter never shows half a tag. Used by the
// scenario player for the letter-by-letter reveal and the automatic page delay.

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin {

class ScenarioText {
public:
    static std::size_t letterCount(std::string_view text);
    // The text up to and including its first `letters` letters (all of it when
    // there are fewer); markup tags just before a letter come with it.
    static std::string prefix(std::string_view text, std::size_t letters);
};

} // namespace tovrin
