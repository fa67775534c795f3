#pragma once
// Finds where phrases begin in a Japanese text, so lines can break between
// phrases rather than inside a word. The model is a table of weights for the
// characters around each gap (one, two and three characters at fixed offsets);
// a gap whose summed weights beat half the model's total starts a phrase.
//
// `japanese()` is the built-in model (src/platform/scene/phrases-ja.json,
// compiled into the runtime; scripts/make-phrase-model.sh refreshes it).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrin {

class PhraseBreaker {
public:
    // Reads a model: {"UW1": {"の": 123, …}, "BW2": {…}, …}. Throws
    // std::runtime_error naming what is wrong with it.
    explicit PhraseBreaker(std::string_view modelJson);

    static const PhraseBreaker& japanese();

    // For each gap of `text` (index i: between text[i-1] and text[i]), whether
    // a phrase begins there. The result has text.size() entries; [0] is false.
    std::vector<bool> boundaries(std::u32string_view text) const;

private:
    enum Feature { UW1, UW2, UW3, UW4, UW5, UW6, BW1, BW2, BW3, TW1, TW2, TW3, TW4, FeatureCount };
    std::unordered_map<std::u32string, int> m_weights[FeatureCount];
    long long m_total = 0;
};

} // namespace tovrin
