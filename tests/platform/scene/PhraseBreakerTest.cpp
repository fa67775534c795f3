/*
 * Compares whole segmentations by writing the phrase starts into the text as bars. The built-in
 * Japanese model is checked on sentences, the scoring rule on a tiny model given as JSON, and the
 * loader on malformed models.
 */
#include "platform/scene/PhraseBreaker.h"

#include "platform/scene/TextLayout.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tovrin {
namespace {

std::string phrases(const PhraseBreaker& breaker, const std::string& text)
{
    std::u32string chars;
    for (size_t pos = 0; pos < text.size();)
        chars += TextLayout::decode(text, pos);
    // There is one flag per code point, not per byte, so the text is decoded first and encoded
    // again letter by letter. No bar is expected before the first letter.
    auto starts = breaker.boundaries(chars);
    std::string out;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (starts[i])
            out += '|';
        TextLayout::encode(chars[i], out);
    }
    return out;
}

// The phrases the model's own package finds in these lines (the game's texts).
TEST(PhraseBreaker, SplitsJapaneseAsTheModelsPackageDoes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ありがとうございます。", "ありがとう|ございます。" },
        { "今日はいい天気ですね。", "今日は|いい天気ですね。" },
        { "うぐいすの声が、駅前の小さなロータリーに響いていた。",
            "うぐいすの|声が、|駅前の|小さな|ロータリーに|響いていた。" },
        { "物語を進めるにはこの「昔話へ」ボタンをタップしてください。",
            "物語を|進めるには|この|「昔話へ」ボタンを|タップしてください。" },
        { "毎日ログインしても５話しか見れないって事！？",
            "毎日|ログインしても|５話しか|見れないって|事！？" },
        { "", "" },
        { "あ", "あ" },
    };
    for (auto& [text, expected] : cases)
        EXPECT_EQ(phrases(PhraseBreaker::japanese(), text), expected) << text;
}

TEST(PhraseBreaker, ScoresEveryFeatureAgainstHalfTheTotal)
{
    // Total 4: a gap starts a phrase when its weights pass 2.
    PhraseBreaker model(R"({"UW4": {"b": 3}, "BW2": {"cd": 1}, "TW1": {"xyz": -0}})");
    // The weight 3 applies to a b right after the gap and passes 2, so there is a split before
    // both.
    EXPECT_EQ(phrases(model, "abab"), "a|ba|b");
    EXPECT_EQ(phrases(model, "cd"), "cd"); // 1 is not more than 2
}

TEST(PhraseBreaker, NamesWhatIsWrongWithABrokenModel)
{
    const std::pair<const char*, const char*> cases[] = {
        { "{", "not JSON" },
        { "[]", "expected an object" },
        { R"({"XX1": {}})", "unknown feature \"XX1\"" },
        { R"({"UW1": 3})", "\"UW1\" is not a table" },
        { R"({"UW1": {"a": "x"}})", "weight of \"a\" in UW1" },
    };
    for (auto& [json, message] : cases) {
        try {
            // The constructor itself must throw. The message need only contain the expected words,
            // which leaves room for further detail around them.
            PhraseBreaker model(json);
            ADD_FAILURE() << json << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace tovrin
