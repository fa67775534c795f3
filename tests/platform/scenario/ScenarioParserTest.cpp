/*
 * Checks how scenario text becomes a list of statements, and which message and line a faulty text
 * gives. A table of broken snippets goes through the parser one at a time, each with a single
 * expected error. The later tests parse valid text and look at the statements by kind or by index,
 * the label being statement 0. Parsing goes on after an error, so one call can return several.
 */
#include "platform/scenario/ScenarioParser.h"

#include <gtest/gtest.h>

using namespace tovrin;

namespace {

struct BrokenSnippet {
    const char* source;
    int line;
    const char* message; // a part of the message
};

// Every snippet is one file with exactly one fault.
const BrokenSnippet kBroken[] = {
    { "*a\n[コノハ] こんにちは。\n@endchoice\n", 3, "@endchoice without @choice" },
    { "*a\n@choice\n- はい\n  はい。\n", 2, "@choice without @endchoice" },
    { "*a\n@if x >= 1\n  ページ。\n", 2, "@if without @endif" },
    { "*a\n@endif\n", 2, "@endif without @if" },
    { "*a\n@else\n", 2, "@else without @if" },
    { "*a\n@if f\n@else\n@else\n@endif\n", 4, "second @else for @if at line 2" },
    { "*a\n- はい\n", 2, "option '- はい' without @choice" },
    { "*a\n@choice\n@endchoice\n", 3, "@choice at line 2 has no options" },
    { "*a\n@choice\nまえおき。\n- はい\n@endchoice\n", 3, "before its first option" },
    { "*a\n@choice\n- はい\n[コノハ] ずれた。\n@endchoice\n", 4, "not indented under it" },
    { "*a\n@choice\n- はい\n  @if f\n- いいえ\n  @endif\n@endchoice\n", 5, "inside @if at line 4" },
    { "*a\n@if f\n*b\nページ。\n", 3, "label *b inside @if at line 2 (missing @endif?)" },
    { "*a\nページ。\n*a\n", 3, "duplicate label *a (first at line 1)" },
    { "はじめに。\n*a\n", 1, "statement before the first label" },
    { "*a\n@frobnicate\n", 2, "unknown command @frobnicate" },
    { "*a\n@set love_guage\n", 2, "@set needs a parameter" },
    { "*a\n@set love_guage += two\n", 2, "@set needs a parameter" },
    { "*a\n@set love_guage += 99999999999\n", 2, "out of the 32-bit integer range" },
    { "*a\n@set love_guage += 2 3\n", 2, "unexpected '3'" },
    { "*a\n@if love_guage => 3\n@endif\n", 2, "@if needs a condition" },
    { "*a\n@if !love_guage > 3\n@endif\n", 2, "'!' is for a boolean alone" },
    { "*a\n@wait soon\n", 2, "@wait needs a number of seconds" },
    { "*a\n@wait -1\n", 2, "@wait needs a number of seconds" },
    { "*a\n@show god1 Smile\n", 2, "@show face must be a name of lower-case letters" },
    { "*a\n@show god1 top smile\n", 2, "left, center or right" },
    { "*a\n@show god1 left right\n", 2, "@show has two places" },
    { "*a\n@show god1 left smile wink\n", 2, "@show needs a character picture, a place and a face" },
    { "*a\n@bg\n", 2, "@bg needs one picture name" },
    { "*a\n@jump\n", 2, "@jump needs a label" },
    { "*a\n@end now\n", 2, "@end takes no arguments" },
    { "*a\n[コノハ こんにちは。\n", 2, "'[' without ']'" },
    { "*a\n[] こんにちは。\n", 2, "empty speaker name" },
    { "*a\n[コノハ]\n", 2, "page of [コノハ] without text" },
    { "*\n", 1, "'*' without a label name" },
    { "*a b\n", 1, "unexpected text after label *a" },
    { "*a\n@\n", 2, "'@' without a command name" },
    { "*a\nbad \xff byte\n", 2, "not valid UTF-8" },
};

} // namespace

TEST(ScenarioParser, BrokenSnippetsReportFileLineAndCause)
{
    for (const auto& snippet : kBroken) {
        SCOPED_TRACE(snippet.source);
        ScenarioParseResult result = ScenarioParser::parse("data/scenario/god1.scenario", snippet.source);
        // Exactly one error is wanted, as a fault must not cause follow-up errors. The text after
        // << is built only when the check fails, so a list that is not empty then has at least two
        // errors and index 1 exists.
        ASSERT_EQ(result.errors.size(), 1u) << (result.errors.empty() ? "" : result.errors[1].text());
        const ScenarioError& error = result.errors[0];
        EXPECT_EQ(error.file, "data/scenario/god1.scenario");
        EXPECT_EQ(error.line, snippet.line);
        EXPECT_NE(error.message.find(snippet.message), std::string::npos) << error.text();
    }
}

TEST(ScenarioParser, ErrorTextIsFileColonLine)
{
    ScenarioParseResult result = ScenarioParser::parse(
        "data/scenario/god1.scenario", "*a\n\n\n# note\n[コノハ] はい。\n@endchoice\n");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].text(), "data/scenario/god1.scenario:6: @endchoice without @choice");
}

// An author should see all the faults in one go, so the parser carries on after a bad line and
// reports them in file order.
TEST(ScenarioParser, EveryFaultOfAFileIsReported)
{
    ScenarioParseResult result = ScenarioParser::parse("f.scenario", "*a\n@bogus\n@endif\n@wait x\n");
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_EQ(result.errors[0].line, 2);
    EXPECT_EQ(result.errors[1].line, 3);
    EXPECT_EQ(result.errors[2].line, 4);
}

TEST(ScenarioParser, PagesSpeakersAndEscapes)
{
    // The text starts with a UTF-8 byte order mark and a Windows line end, and neither may become
    // part of the label. Spaces around the speaker are dropped, but a full-width space opening a
    // narration line is text and stays. A backslash before #, - or [ makes the character plain
    // text, and \n inside a page is a line break. A hyphen without a space after it does not start
    // an option.
    const char* source = "\xEF\xBB\xBF*0_0-1\r\n"
                         "  # an indented comment\n"
                         "[ コノハ ]  こんにちは。\\nまたね。\n"
                         "　全角の空白で始まる地の文。\n"
                         "\\# 井桁で始まる。\n"
                         "\\- ダッシュで始まる。\n"
                         "-ハイフンだけ。\n"
                         "\\[括弧]で始まる。\n";
    ScenarioParseResult result = ScenarioParser::parse("f.scenario", source);
    ASSERT_TRUE(result.ok()) << result.errors[0].text();
    // Speaker and text are collected as pairs; narration has an empty speaker.
    std::vector<std::pair<std::string, std::string>> pages;
    std::vector<std::string> ids;
    for (const auto& s : result.script.statements()) {
        if (s.kind == ScenarioStatementKind::Page) {
            pages.emplace_back(s.name, s.text);
            ids.push_back(s.pageId);
        }
    }
    std::vector<std::pair<std::string, std::string>> expected = {
        { "コノハ", "こんにちは。\nまたね。" },
        { "", "　全角の空白で始まる地の文。" },
        { "", "# 井桁で始まる。" },
        { "", "- ダッシュで始まる。" },
        { "", "-ハイフンだけ。" },
        { "", "[括弧]で始まる。" },
    };
    EXPECT_EQ(pages, expected);
    // Ids count only pages, starting from 1 under their label. The comment takes no number, so the
    // six pages run from #1 to #6.
    EXPECT_EQ(ids.front(), "0_0-1#1");
    EXPECT_EQ(ids.back(), "0_0-1#6");
    EXPECT_TRUE(result.script.findLabel("*0_0-1"));
    EXPECT_TRUE(result.script.findLabel("0_0-1"));
}

TEST(ScenarioParser, ShowTakesAPlaceAndAFace)
{
    struct Case {
        const char* line;
        ScenarioPosition position;
        const char* face;
    };
    // A single word after the character may be a place or a face: left is read as a place, sad as
    // a face.
    const Case cases[] = {
        { "@show god1", ScenarioPosition::Center, "" }, { "@show god1 left", ScenarioPosition::Left, "" },
        { "@show god1 right smile", ScenarioPosition::Right, "smile" },
        { "@show god1 sad", ScenarioPosition::Center, "sad" }, // a face without a place: the centre
        { "@show god1 left normal", ScenarioPosition::Left, "" }, // "normal" is the picture itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScenarioParseResult result = ScenarioParser::parse("f.scenario", std::string("*a\n") + c.line + "\n");
        ASSERT_TRUE(result.ok()) << result.errors[0].text();
        // Index 0 is the label line put in front, so the @show is at 1.
        const ScenarioStatement& s = result.script.statements()[1];
        EXPECT_EQ(s.name, "god1");
        EXPECT_EQ(s.position, c.position);
        EXPECT_EQ(s.face, c.face);
    }
}

TEST(ScenarioParser, CommandArgumentsAreRead)
{
    const char* source = "*a\n"
                         "@bg none\n"
                         "@show god1 left\n"
                         "@show god2\n"
                         "@hide all\n"
                         "@set love_guage+=-3\n"
                         "@set count = +7\n"
                         "@wait 0.25\n"
                         "@jump b\n"
                         "*b\n";
    ScenarioParseResult result = ScenarioParser::parse("f.scenario", source);
    ASSERT_TRUE(result.ok()) << result.errors[0].text();
    const auto& s = result.script.statements();
    EXPECT_EQ(s[1].kind, ScenarioStatementKind::Background);
    // The word none is turned into an empty name, the same value the engine reports when no
    // background is shown.
    EXPECT_EQ(s[1].name, "");
    EXPECT_EQ(s[2].position, ScenarioPosition::Left);
    // Without a place the character goes to the centre.
    EXPECT_EQ(s[3].position, ScenarioPosition::Center);
    EXPECT_TRUE(s[4].all);
    EXPECT_EQ(s[5].name, "love_guage");
    // The operator works without spaces around it. += with -3 stays an Add of a negative value and
    // is not rewritten as a subtraction.
    EXPECT_EQ(s[5].setOp, ScenarioSetOp::Add);
    EXPECT_EQ(s[5].value, -3);
    EXPECT_EQ(s[6].setOp, ScenarioSetOp::Assign);
    // A plus sign in front of a number is allowed, so +7 is read as 7.
    EXPECT_EQ(s[6].value, 7);
    EXPECT_DOUBLE_EQ(s[7].seconds, 0.25);
    EXPECT_EQ(s[8].kind, ScenarioStatementKind::Jump);
    // The target may be written without its star and may stand further down in the file.
    EXPECT_EQ(s[8].name, "b");
}
