/*
 * Lays out text with simple made-up metrics, so that expected lines and positions can be worked
 * out by hand and no font is needed. wrap() parses markup, lays the runs out in a box measured in
 * ems and returns the text of each line. Two tables compare those lines with expected ones, and a
 * longer text is checked against the breaking rules themselves at several widths. The remaining
 * tests call layout() and decode() directly, for coordinates and for a cut-off byte sequence.
 */
#include "platform/scene/TextLayout.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Wide characters one em, narrow ones half; lines 1.25 em.
TextMetrics fixedMetrics()
{
    TextMetrics m;
    // At size 10 a kana is 10 wide and a Latin letter 5, so a box of 5 ems holds five kana or ten
    // letters.
    m.advance = [](char32_t c, float size) { return TextLayout::isWide(c) ? size : size / 2; };
    m.lineHeight = [](float size) { return size * 1.25f; };
    m.ascent = [](float size) { return size; };
    return m;
}

std::vector<std::string> wrap(const std::string& text, float ems)
{
    // The size 10 here and the factor 10 in the box width below belong together: they make one em
    // of the box one wide character.
    auto runs = Text::parseMarkup(text, 10, {});
    auto result = TextLayout::layout(
        runs, { ems * 10, 500 }, HorizontalAlign::Left, VerticalAlign::Top, fixedMetrics());
    std::vector<std::string> lines;
    for (auto& line : result.lines)
        lines.push_back(line.text);
    return lines;
}

struct WrapCase {
    const char* what;
    const char* text;
    float ems;
    std::vector<std::string> lines;
};

// At 4 ems, four kana of あいうえ。かき fill the first line and 。 would begin the next, so the break
// moves back and え goes down with it. っっ。 has no allowed break at all and runs past the edge. In
// "Hello world" the space at the break belongs to neither line.
TEST(TextLayout, WrapsJapaneseWithTheLineBreakingRules)
{
    const WrapCase cases[] = {
        { "kana break anywhere", "あいうえおかきくけこ", 5, { "あいうえお", "かきくけこ" } },
        { "no line begins with 。", "あいうえ。かき", 4, { "あいう", "え。かき" } },
        { "no line begins with 、", "きょうは、はれ", 4, { "きょう", "は、はれ" } },
        { "no line begins with 」", "「あいう」です", 4, { "「あい", "う」です" } },
        { "no line begins with 』", "『あいう』です", 4, { "『あい", "う』です" } },
        { "no line begins with ）", "あい（うえ）お", 5, { "あい（う", "え）お" } },
        { "no line begins with ー", "あいうー", 3, { "あい", "うー" } },
        { "no line begins with ・", "あいう・え", 3, { "あい", "う・え" } },
        { "no line begins with a small kana", "しゃしんきっぷ", 5, { "しゃしん", "きっぷ" } },
        { "no line begins with a small katakana", "アイウェア", 3, { "アイ", "ウェア" } },
        { "no line ends with 「", "あいう「えお」", 4, { "あいう", "「えお」" } },
        { "no line ends with 『", "あいう『え』", 4, { "あいう", "『え』" } },
        { "no line ends with （", "あいう（え）", 4, { "あいう", "（え）" } },
        { "a mark with nowhere to break hangs", "っっ。", 2, { "っっ。" } },
        { "line breaks are kept", "あい\nう", 5, { "あい", "う" } },
        { "an empty line keeps its place", "あ\n\nい", 5, { "あ", "", "い" } },
        { "latin words break at spaces", "Hello world", 3, { "Hello", "world" } },
        { "a word longer than the box is cut", "abcdefgh", 2, { "abcd", "efgh" } },
        { "latin next to kana may break", "ヒサメとMoonの話", 5, { "ヒサメと", "Moonの話" } },
        { "markup does not count as width", "<color=#ff0000>あいう</color>えお", 5, { "あいうえお" } },
    };
    for (auto& c : cases)
        EXPECT_EQ(wrap(c.text, c.ems), c.lines) << c.what;
}

// Lines of the game's own texts: a last line of one or two characters
// (punctuation not counted) takes a few characters from the line before, at
// the start of a phrase where one is near; otherwise a break moves back to
// the start of a phrase when the line keeps most of its width.
TEST(TextLayout, BreaksBetweenPhrasesAndLeavesNoSyllableAlone)
{
    // ありがとうございます。 has eleven characters for 10 ems. As 。 may not begin a line, plain wrapping
    // would leave す。 alone, so the whole phrase ございます。 moves down. あいうえおかきくけこ fills two lines of
    // five exactly; moving its break back would need a third line, so it stays.
    const WrapCase cases[] = {
        { "「す。」 alone: the phrase moves down", "ありがとうございます。", 10,
            { "ありがとう", "ございます。" } },
        { "「い」 before a closing mark", "「昔のお祭りの屋台のこと、聞かせてください」", 21,
            { "「昔のお祭りの屋台のこと、", "聞かせてください」" } },
        { "「な。」 alone", "ひなた神社……。あそこのお祭り、好きだったな。", 21,
            { "ひなた神社……。あそこのお祭り、", "好きだったな。" } },
        { "「す……」 alone", "きょうは晴れたんです……", 9, { "きょうは晴れた", "んです……" } },
        { "only the last line of a paragraph is looked at", "してくださ\nい。はい", 5,
            { "してくださ", "い。はい" } },
        { "each paragraph on its own", "ありがとうございます。\nありがとうございます。", 10,
            { "ありがとう", "ございます。", "ありがとう", "ございます。" } },
        { "a break inside a word moves back to the phrase",
            "うぐいすの声が、駅前の小さなロータリーに響いていた。", 21,
            { "うぐいすの声が、駅前の小さなロータリーに", "響いていた。" } },
        { "a phrase that would cost a line is not followed", "あいうえおかきくけこ", 5,
            { "あいうえお", "かきくけこ" } },
        { "too narrow to mend: left as it is", "あいうー", 3, { "あい", "うー" } },
        { "a one-line text is never short", "はい。", 10, { "はい。" } },
    };
    for (auto& c : cases)
        EXPECT_EQ(wrap(c.text, c.ems), c.lines) << c.what;
}

TEST(TextLayout, NoLineOfALongTextBreaksTheRules)
{
    std::string text = "「ヒサメさま、きょうはどちらへ？」と、わたしはたずねた。カガリは「ふふっ」と笑って、"
                       "ゆっくりと立ちあがった。――「夏の雨（にわか雨）ね。」ちょっと待っててね。";
    // Several widths make the breaks fall at different places in the same text, so more of its
    // marks come near a line end.
    for (float ems : { 3.0f, 4.0f, 5.0f, 7.0f, 11.0f }) {
        auto lines = wrap(text, ems);
        // With a single line there would be no break to check, and the loop would prove little.
        ASSERT_GT(lines.size(), 1u);
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t pos = 0;
            // decode() moves pos past the character it reads. That is why the loop below has no
            // step of its own and sets pos back to 0 first.
            char32_t first = TextLayout::decode(lines[i], pos);
            std::u32string all;
            for (pos = 0; pos < lines[i].size();)
                all += TextLayout::decode(lines[i], pos);
            // The first line begins where the text begins, not at a break, so the rule does not
            // apply to it.
            if (i > 0) {
                EXPECT_FALSE(TextLayout::mayNotBeginLine(first))
                    << ems << " ems, line " << i << ": " << lines[i];
            }
            EXPECT_FALSE(TextLayout::mayNotEndLine(all.back()))
                << ems << " ems, line " << i << ": " << lines[i];
            float width = 0;
            for (char32_t c : all)
                width += TextLayout::isWide(c) ? 1 : 0.5f;
            // Only a hanging mark may pass the edge.
            EXPECT_LE(width, ems + (TextLayout::mayNotBeginLine(all.back()) ? 1 : 0)) << lines[i];
        }
    }
}

TEST(TextLayout, AlignsLinesAndSetsSizesOnOneBaseline)
{
    auto runs = Text::parseMarkup("あ<size=20>い</size>\nう", 10, {});
    auto result = TextLayout::layout(
        runs, { 100, 100 }, HorizontalAlign::Center, VerticalAlign::Middle, fixedMetrics());
    ASSERT_EQ(result.lines.size(), 2u);
    auto& first = result.lines[0];
    ASSERT_EQ(first.pieces.size(), 2u);
    // One character at size 10 and one at size 20: 10 + 20 = 30. The second piece starts where the
    // first ends, at 35 + 10 = 45.
    EXPECT_FLOAT_EQ(first.width, 30);
    EXPECT_FLOAT_EQ(first.pieces[0].x, 35); // (100 - 30) / 2
    EXPECT_FLOAT_EQ(first.pieces[1].x, 45);
    // The larger size sets the height of the whole line: 20 * 1.25 = 25. The second line has size
    // 10 alone and adds 12.5.
    EXPECT_FLOAT_EQ(first.height, 25);
    // Both sit on the baseline of the larger size.
    EXPECT_FLOAT_EQ(first.pieces[0].baseline, first.top + 20);
    EXPECT_FLOAT_EQ(first.pieces[1].baseline, first.top + 20);
    EXPECT_FLOAT_EQ(result.height, 25 + 12.5f);
    EXPECT_FLOAT_EQ(first.top, (100 - 37.5f) / 2);
    // Each line is centred by its own width: (100 - 10) / 2 = 45. Aligned right, the same line
    // starts at 100 - 10 = 90.
    EXPECT_FLOAT_EQ(result.lines[1].pieces[0].x, 45);

    auto right = TextLayout::layout(
        runs, { 100, 100 }, HorizontalAlign::Right, VerticalAlign::Bottom, fixedMetrics());
    EXPECT_FLOAT_EQ(right.lines[1].pieces[0].x, 90);
    EXPECT_FLOAT_EQ(right.lines[1].top + right.lines[1].height, 100);
}

TEST(TextLayout, DecodesMalformedUtf8WithoutReadingPastTheEnd)
{
    std::string broken = "a\xE3\x81";
    // Points at 0xE3, which announces three bytes where only two are left. decode() answers with
    // the replacement character and moves on by one byte, so a caller's loop still advances and
    // reaches the end.
    size_t pos = 1;
    EXPECT_EQ(TextLayout::decode(broken, pos), 0xFFFDu);
    EXPECT_EQ(pos, 2u);
    auto result = TextLayout::layout(
        { { broken, 10, {} } }, { 100, 100 }, HorizontalAlign::Left, VerticalAlign::Top, fixedMetrics());
    EXPECT_EQ(result.lines.size(), 1u);
}

} // namespace
} // namespace tovrin
