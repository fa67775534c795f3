/*
 * Turns the lexer's tokens into a flat list of statements, in which @if and @choice blocks become
 * indexes to go on from. Builder takes the tokens in file order and keeps a stack of open blocks;
 * a forward target is unknown when its statement is emitted, so it is filled in when the matching
 * @else, @endif or @endchoice arrives. ArgumentReader splits the arguments of @set and @if. Faults
 * are collected while reading goes on, so a result with errors may hold unfilled targets;
 * ScenarioLibrary adds a script only when there are none.
 */
#include "platform/scenario/ScenarioParser.h"

#include "platform/scenario/ScenarioLexer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace tovrin {

namespace {

// Marks an index that has not been set; no statement can have it.
constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Brackets and dots are part of a name, so "flags[3].x" is read as one. Operator characters are
// not, which is how "love_guage+=2" ends its name at the '+'.
bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '[' || c == ']' || c == '.';
}

// A small cursor over a command's argument text: parameter names, operators
// and integers, with blanks allowed between them ("love_guage+=2" and
// "love_guage += 2" are the same).
class ArgumentReader {
public:
    explicit ArgumentReader(std::string_view text)
        : m_text(text)
    { }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            m_pos++;
    }
    // Skips blanks first, so blanks left at the end of the text do not count as something unread.
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    std::string_view rest()
    {
        skipBlanks();
        return m_text.substr(m_pos);
    }

    // Leaves the cursor after the name, or before the faulty character when no name starts there.
    // A digit cannot come first, so "2" is no name but "a2" is.
    std::optional<std::string> name()
    {
        skipBlanks();
        if (m_pos >= m_text.size() || !isNameStart(m_text[m_pos]))
            return std::nullopt;
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            m_pos++;
        return std::string(m_text.substr(start, m_pos - start));
    }

    // Takes the longest of the given operators found at the cursor.
    std::optional<std::string_view> oper(std::initializer_list<std::string_view> operators)
    {
        skipBlanks();
        std::string_view best;
        for (auto op : operators) {
            if (m_text.substr(m_pos).starts_with(op) && op.size() > best.size())
                best = op;
        }
        if (best.empty())
            return std::nullopt;
        m_pos += best.size();
        return best;
    }

    // An integer with an optional sign; errors tell too large from not a number.
    std::optional<std::int32_t> integer(bool& outOfRange)
    {
        skipBlanks();
        outOfRange = false;
        std::size_t start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
            m_pos++;
        std::size_t digits = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            m_pos++;
        if (m_pos == digits) {
            // A sign without digits is given back, so the cursor stands where it was before the
            // call.
            m_pos = start;
            return std::nullopt;
        }
        std::string_view number = m_text.substr(start, m_pos - start);
        // from_chars takes a leading '-' but not a '+'.
        if (number.front() == '+')
            number.remove_prefix(1);
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc()) {
            outOfRange = true;
            return std::nullopt;
        }
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// An @if or @choice that is still open. It refers to statements by index, which stays right as
// more are added, and holds what the closing command needs to fill in their targets.
struct Block {
    enum class Kind { If, Choice };
    Kind kind = Kind::If;
    int line = 0;
    std::size_t opener = kUnset; // the If or Choice statement
    // @if
    bool hasElse = false;
    // The Goto that ends the first branch and leads past the @else branch; its target is set at
    // @endif.
    std::size_t elseGoto = kUnset;
    // @choice
    std::vector<std::size_t> optionGotos;
    // False from @choice to its first option; in that stretch only an option, @endchoice or a
    // label is looked at further.
    bool inOption = false;
    // Indent, line and text of the latest option, for checkIndent() and its message.
    int optionIndent = 0;
    int optionLine = 0;
    std::string optionText;
};

// Holds the state of one parse and is used for one run() only, since run() moves the result out.
// m_file is a view, so the file name passed in must outlive the builder.
class Builder {
public:
    explicit Builder(std::string_view file)
        : m_file(file)
    {
        // Set in the body because m_fileIndex is declared before m_result: in the initializer list
        // this would run before the script is constructed.
        m_fileIndex = m_result.script.addFile(std::string(file));
    }

    ScenarioParseResult run(ScenarioLexResult lexed)
    {
        // The lexer's errors come first, so on the same line they stay ahead of the parser's after
        // the stable sort.
        m_result.errors = std::move(lexed.errors);
        // A statement a token, a few more for the blocks' gotos and the end.
        m_result.script.reserve(lexed.tokens.size() + lexed.tokens.size() / 8 + 1);
        int lastLine = 0;
        for (auto& token : lexed.tokens) {
            lastLine = token.line;
            take(token);
        }
        closeAtEnd();
        // This End stops a last label from running on into whatever is appended after this file.
        // It also gives a block closed on the last line a statement to go to, as its target is the
        // index of this End.
        ScenarioStatement end = make(ScenarioStatementKind::End, lastLine + 1);
        m_result.script.add(std::move(end));
        // Errors are reported in line order whatever stage found them.
        std::stable_sort(m_result.errors.begin(), m_result.errors.end(),
            [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
        // A member is not moved on return by itself; without std::move the whole script would be
        // copied.
        return std::move(m_result);
    }

private:
    void error(int line, std::string message)
    {
        m_result.errors.push_back({ std::string(m_file), line, std::move(message) });
    }

    ScenarioStatement make(ScenarioStatementKind kind, int line) const
    {
        ScenarioStatement statement;
        statement.kind = kind;
        statement.file = m_fileIndex;
        statement.line = line;
        return statement;
    }

    std::size_t emit(ScenarioStatement statement) { return m_result.script.add(std::move(statement)); }
    // The index the next emitted statement will get. Targets are taken from it, so it matters
    // whether it is read before or after an emit().
    std::size_t next() const { return m_result.script.size(); }

    Block* innermost() { return m_blocks.empty() ? nullptr : &m_blocks.back(); }

    static std::string describe(const Block& block)
    {
        return block.kind == Block::Kind::If ? "@if at line " + std::to_string(block.line)
                                             : "@choice at line " + std::to_string(block.line);
    }

    // Lines inside an option must be indented under it; checking this catches a
    // forgotten @endchoice right where the writer meant the choice to end.
    bool checkIndent(const ScenarioToken& token, bool ownsInnermostChoice)
    {
        for (std::size_t i = 0; i < m_blocks.size(); i++) {
            const Block& block = m_blocks[i];
            if (block.kind != Block::Kind::Choice || !block.inOption)
                continue;
            if (ownsInnermostChoice && i + 1 == m_blocks.size())
                continue;
            if (token.indent <= block.optionIndent) {
                error(token.line,
                    "this line is inside option '- " + block.optionText + "' (line "
                        + std::to_string(block.optionLine)
                        + ") but not indented under it (missing @endchoice?)");
                return false;
            }
        }
        return true;
    }

    // Takes the token's strings where a statement keeps them as they are.
    void take(ScenarioToken& token)
    {
        // Labels skip the checks below: they may come first in a file, and takeLabel() deals with
        // blocks still open.
        if (token.kind == ScenarioTokenKind::Label) {
            takeLabel(token);
            return;
        }
        const bool isOption = token.kind == ScenarioTokenKind::Option;
        const bool isEndChoice = token.kind == ScenarioTokenKind::Command && token.name == "endchoice";
        Block* top = innermost();
        // Comes before the indent check, so that a forgotten @endif is named as such and not
        // reported as a wrong indent.
        if (isOption && top && top->kind == Block::Kind::If) {
            error(
                token.line, "option '- " + token.text + "' inside " + describe(*top) + " (missing @endif?)");
            return;
        }
        const bool ownsChoice = top && top->kind == Block::Kind::Choice && (isOption || isEndChoice);
        if (!checkIndent(token, ownsChoice))
            return;

        if (!m_inLabel) {
            // One report per file is enough; otherwise a script without labels would give an error
            // for every line.
            if (!m_reportedBeforeLabel)
                error(token.line,
                    "statement before the first label (a file starts with a label such as *0_0-1)");
            m_reportedBeforeLabel = true;
            return;
        }
        // A statement here would belong to no option. Labels have been handled already, and an
        // option or @endchoice is let through.
        if (top && top->kind == Block::Kind::Choice && !top->inOption && !isOption && !isEndChoice) {
            error(token.line, "statement inside " + describe(*top) + " before its first option '- ...'");
            return;
        }

        switch (token.kind) {
        case ScenarioTokenKind::Label:
            break;
        case ScenarioTokenKind::Option:
            takeOption(token);
            break;
        case ScenarioTokenKind::Page: {
            ScenarioStatement page = make(ScenarioStatementKind::Page, token.line);
            page.name = std::move(token.name);
            page.text = std::move(token.text);
            // The first page after *0_0-1 gets the id "0_0-1#1". The count runs on through the
            // branches of @if and @choice and restarts at each label, so inserting a page shifts
            // the ids of later pages under the same label.
            page.pageId = m_label + "#" + std::to_string(++m_pagesInLabel);
            emit(std::move(page));
            break;
        }
        case ScenarioTokenKind::Command:
            takeCommand(token);
            break;
        }
    }

    void takeLabel(const ScenarioToken& token)
    {
        if (Block* top = innermost()) {
            error(token.line,
                "label *" + token.name + " inside " + describe(*top) + " (missing "
                    + (top->kind == Block::Kind::If ? "@endif" : "@endchoice") + "?)");
            // Dropping the open blocks keeps one forgotten @endif or @endchoice from causing
            // errors in the labels that follow. Their targets stay unset, which the error just
            // reported makes harmless to the library, as it leaves the file out.
            m_blocks.clear();
        }
        ScenarioStatement label = make(ScenarioStatementKind::Label, token.line);
        label.name = token.name;
        std::size_t index = emit(std::move(label));
        // The first definition keeps the name; a second one is reported and not registered. Either
        // way the lines after it are read under the new label, so they are still checked.
        auto existing = m_labelLines.find(token.name);
        if (existing != m_labelLines.end()) {
            error(token.line,
                "duplicate label *" + token.name + " (first at line " + std::to_string(existing->second)
                    + ")");
        } else {
            m_result.script.addLabel(token.name, index);
            m_labelLines.emplace(token.name, token.line);
        }
        m_inLabel = true;
        m_label = token.name;
        m_pagesInLabel = 0;
    }

    void takeOption(const ScenarioToken& token)
    {
        Block* top = innermost();
        if (!top) {
            error(token.line,
                "option '- " + token.text + "' without @choice (write \\- for a page starting with a dash)");
            return;
        }
        if (top->kind != Block::Kind::Choice) {
            error(
                token.line, "option '- " + token.text + "' inside " + describe(*top) + " (missing @endif?)");
            return;
        }
        if (top->inOption) {
            // Only reported: the option is still recorded and its own indent used from here on, so
            // the lines under it are not reported as well.
            if (token.indent != top->optionIndent) {
                error(token.line,
                    "option '- " + token.text + "' is not indented like the first option of "
                        + describe(*top));
            }
            // Closes the option before this one with a Goto past the whole choice, its target
            // still open. The first option has none before it to close, and the last needs no Goto
            // because it runs straight on to what follows @endchoice.
            top->optionGotos.push_back(emit(make(ScenarioStatementKind::Goto, token.line)));
        }
        top->inOption = true;
        top->optionIndent = token.indent;
        top->optionLine = token.line;
        top->optionText = token.text;
        ScenarioOption option;
        option.text = token.text;
        // Read after the Goto above is emitted, or the option would start on the Goto that ends
        // the one before. With Choice at 4 and a page per option, the first starts at 5, the Goto
        // is 6 and the second starts at 7.
        option.start = next();
        option.line = token.line;
        m_result.script.at(top->opener).options.push_back(std::move(option));
    }

    bool expectNoArguments(const ScenarioToken& token)
    {
        if (!token.argument.empty()) {
            error(token.line, "@" + token.name + " takes no arguments (found '" + token.argument + "')");
            return false;
        }
        return true;
    }

    // Returns false after reporting, and callers then leave without emitting. On true, words[0]
    // can be read.
    bool expectOneWord(const ScenarioToken& token, std::string_view what)
    {
        if (token.words.size() != 1) {
            error(token.line,
                "@" + token.name + " needs " + std::string(what)
                    + (token.words.empty() ? "" : " (found '" + token.argument + "')"));
            return false;
        }
        return true;
    }

    void takeCommand(const ScenarioToken& token)
    {
        const std::string& command = token.name;
        if (command == "bg") {
            if (!expectOneWord(token, "one picture name, or none"))
                return;
            ScenarioStatement s = make(ScenarioStatementKind::Background, token.line);
            // "none" is stored as an empty name, which is how ScenarioLint tells it from a
            // picture.
            s.name = token.words[0] == "none" ? "" : token.words[0];
            emit(std::move(s));
        } else if (command == "show") {
            takeShow(token);
        } else if (command == "hide") {
            if (!expectOneWord(token, "a character picture name, or all"))
                return;
            ScenarioStatement s = make(ScenarioStatementKind::Hide, token.line);
            // "all" is kept as a flag with an empty name, so it is not mistaken for a picture.
            s.all = token.words[0] == "all";
            s.name = s.all ? "" : token.words[0];
            emit(std::move(s));
        } else if (command == "wait") {
            takeWait(token);
        } else if (command == "bgm" || command == "se") {
            if (!expectOneWord(token, command == "bgm" ? "one music name, or none" : "one sound name"))
                return;
            ScenarioStatement s = make(
                command == "bgm" ? ScenarioStatementKind::Music : ScenarioStatementKind::Sound, token.line);
            // "none" is special for @bgm only; for @se it is an ordinary sound name.
            s.name = command == "bgm" && token.words[0] == "none" ? "" : token.words[0];
            emit(std::move(s));
        } else if (command == "set") {
            takeSet(token);
        } else if (command == "if") {
            takeIf(token);
        } else if (command == "else") {
            takeElse(token);
        } else if (command == "endif") {
            takeEndIf(token);
        } else if (command == "jump") {
            if (!expectOneWord(token, "a label, e.g. @jump *0_0-1b"))
                return;
            std::string target = token.words[0];
            // The star is optional and is not stored, since labels are kept without it. A lone "*"
            // passes the one-word test and becomes empty, hence the next check.
            if (target.starts_with('*'))
                target.erase(0, 1);
            if (target.empty()) {
                error(token.line, "@jump needs a label, e.g. @jump *0_0-1b");
                return;
            }
            ScenarioStatement s = make(ScenarioStatementKind::Jump, token.line);
            // Kept as a name, not an index, because the label may come later or in another file.
            s.name = target;
            emit(std::move(s));
        } else if (command == "choice") {
            // The result is ignored on purpose: the block opens even after a fault, so that its
            // options and @endchoice are not reported as strays.
            expectNoArguments(token);
            Block block;
            block.kind = Block::Kind::Choice;
            block.line = token.line;
            block.opener = emit(make(ScenarioStatementKind::Choice, token.line));
            m_blocks.push_back(std::move(block));
        } else if (command == "endchoice") {
            takeEndChoice(token);
        } else if (command == "end") {
            if (!expectNoArguments(token))
                return;
            emit(make(ScenarioStatementKind::End, token.line));
        } else {
            error(token.line, "unknown command @" + command);
        }
    }

    // @show NAME [PLACE] [FACE]: the place is left, center or right; any other
    // word is the face (a picture NAME_FACE laid over NAME; "normal" is none).
    void takeShow(const ScenarioToken& token)
    {
        if (token.words.empty() || token.words.size() > 3) {
            error(token.line,
                "@show needs a character picture, a place and a face: @show NAME [left|center|right] [FACE]");
            return;
        }
        ScenarioStatement s = make(ScenarioStatementKind::Show, token.line);
        s.name = token.words[0];
        auto place = [](const std::string& word) -> std::optional<ScenarioPosition> {
            if (word == "left")
                return ScenarioPosition::Left;
            if (word == "center")
                return ScenarioPosition::Center;
            if (word == "right")
                return ScenarioPosition::Right;
            return std::nullopt;
        };
        // Index of the first word not yet used; within this method it hides the method next().
        // After a place it becomes 2, otherwise it stays 1 and that word is tried as the face.
        std::size_t next = 1;
        if (token.words.size() > next) {
            if (auto where = place(token.words[next])) {
                s.position = *where;
                // With three words the middle one must be the place: "@show mira smile left" fails
                // here on 'smile', while "@show mira smile" goes on and takes smile as the face.
                next++;
            } else if (token.words.size() == 3) {
                error(token.line,
                    "@show place must be left, center or right (found '" + token.words[next] + "')");
                return;
            }
        }
        if (token.words.size() > next) {
            const std::string& face = token.words[next];
            // Catches "@show mira left right", where the second place would otherwise pass as a
            // face named right.
            if (place(face)) {
                error(token.line, "@show has two places ('" + token.words[1] + "' and '" + face + "')");
                return;
            }
            bool plain = std::all_of(face.begin(), face.end(),
                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
            if (!plain) {
                error(token.line,
                    "@show face must be a name of lower-case letters, digits and '_' (found '" + face + "')");
                return;
            }
            // Leaves the face empty for "normal", so the lint looks for no face picture.
            if (face != "normal")
                s.face = face;
        }
        emit(std::move(s));
    }

    void takeWait(const ScenarioToken& token)
    {
        const char* usage = "@wait needs a number of seconds, e.g. @wait 0.5";
        if (token.words.size() != 1) {
            error(token.line, usage);
            return;
        }
        const std::string& word = token.words[0];
        double seconds = 0.0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        // The end test makes the number fill the whole word, so "0.5s" is refused. from_chars also
        // reads "inf" and "nan", which isfinite keeps out; zero is allowed.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds)
            || seconds < 0.0) {
            error(token.line, std::string(usage) + " (found '" + word + "')");
            return;
        }
        ScenarioStatement s = make(ScenarioStatementKind::Wait, token.line);
        s.seconds = seconds;
        emit(std::move(s));
    }

    void takeSet(const ScenarioToken& token)
    {
        const std::string usage
            = "@set needs a parameter, =, += or -= and an integer, e.g. @set love_guage += 2";
        ArgumentReader reader(token.argument);
        auto name = reader.name();
        if (!name) {
            error(token.line, usage);
            return;
        }
        // The list has no "==", so in "x == 2" the '=' is taken, the integer fails at the second
        // '=' and the usage message appears.
        auto op = reader.oper({ "=", "+=", "-=" });
        if (!op) {
            error(token.line, usage + " (found '" + token.argument + "')");
            return;
        }
        bool outOfRange = false;
        // The value may have a sign of its own: "x -= -3" is stored as Subtract with -3.
        auto value = reader.integer(outOfRange);
        if (!value) {
            error(token.line,
                outOfRange ? "@set value out of the 32-bit integer range"
                           : usage + " (found '" + token.argument + "')");
            return;
        }
        if (!reader.atEnd()) {
            error(token.line, "unexpected '" + std::string(reader.rest()) + "' after @set " + *name);
            return;
        }
        ScenarioStatement s = make(ScenarioStatementKind::Set, token.line);
        s.name = *name;
        s.setOp = *op == "=" ? ScenarioSetOp::Assign
            : *op == "+="    ? ScenarioSetOp::Add
                             : ScenarioSetOp::Subtract;
        s.value = *value;
        emit(std::move(s));
    }

    void takeIf(const ScenarioToken& token)
    {
        // A faulty @if still opens its block, so that its @else and @endif
        // are not reported as faults of their own.
        Block block;
        block.kind = Block::Kind::If;
        block.line = token.line;
        // A placeholder that fixes the statement's index before the condition is read.
        // readCondition() builds a whole new statement to replace it, which loses nothing because
        // target is first set later, at @else or @endif.
        block.opener = emit(make(ScenarioStatementKind::If, token.line));
        m_blocks.push_back(std::move(block));
        if (auto condition = readCondition(token))
            m_result.script.at(m_blocks.back().opener) = std::move(*condition);
    }

    std::optional<ScenarioStatement> readCondition(const ScenarioToken& token)
    {
        const std::string usage = "@if needs a condition: NAME, !NAME or NAME == N (also != < <= > >=)";
        ArgumentReader reader(token.argument);
        // Looks only at the start of the text, so the "!=" in "x != 2" is not touched.
        bool negated = reader.oper({ "!" }).has_value();
        auto name = reader.name();
        ScenarioStatement s = make(ScenarioStatementKind::If, token.line);
        if (!name) {
            error(token.line, usage);
            return std::nullopt;
        }
        s.name = *name;
        // With nothing after the name this is a boolean test; anything else must be an operator,
        // an integer and the end of the text.
        if (reader.atEnd()) {
            s.compare = negated ? ScenarioCompare::IsFalse : ScenarioCompare::IsTrue;
        } else {
            if (negated) {
                error(token.line, "'!' is for a boolean alone: @if !" + *name);
                return std::nullopt;
            }
            auto op = reader.oper({ "==", "!=", "<", "<=", ">", ">=" });
            bool outOfRange = false;
            // Without an operator no number is read, and outOfRange stays false, so "x = 2" gets
            // the usage message and not the range one.
            auto value = op ? reader.integer(outOfRange) : std::nullopt;
            if (!op || !value) {
                error(token.line,
                    outOfRange ? "@if value out of the 32-bit integer range"
                               : usage + " (found '" + token.argument + "')");
                return std::nullopt;
            }
            if (!reader.atEnd()) {
                error(token.line, "unexpected '" + std::string(reader.rest()) + "' at the end of @if");
                return std::nullopt;
            }
            s.value = *value;
            s.compare = *op == "==" ? ScenarioCompare::Equal
                : *op == "!="       ? ScenarioCompare::NotEqual
                : *op == "<"        ? ScenarioCompare::Less
                : *op == "<="       ? ScenarioCompare::LessEqual
                : *op == ">"        ? ScenarioCompare::Greater
                                    : ScenarioCompare::GreaterEqual;
        }
        return s;
    }

    void takeElse(const ScenarioToken& token)
    {
        if (!expectNoArguments(token))
            return;
        Block* top = innermost();
        if (!top || top->kind != Block::Kind::If) {
            error(token.line,
                top ? "@else inside " + describe(*top) + " (missing @endchoice?)" : "@else without @if");
            return;
        }
        if (top->hasElse) {
            error(token.line, "second @else for " + describe(*top));
            return;
        }
        top->hasElse = true;
        // The order matters. The Goto comes first and ends the first branch; only then is next()
        // the start of the @else branch, where a failed condition goes on. With If at 3 and a page
        // at 4, the Goto is 5 and the If's target 6. The other way round, a failed condition would
        // land on the Goto and skip the branch.
        top->elseGoto = emit(make(ScenarioStatementKind::Goto, token.line));
        m_result.script.at(top->opener).target = next();
    }

    void takeEndIf(const ScenarioToken& token)
    {
        if (!expectNoArguments(token))
            return;
        Block* top = innermost();
        if (!top || top->kind != Block::Kind::If) {
            error(token.line,
                top ? "@endif inside " + describe(*top) + " (missing @endchoice?)" : "@endif without @if");
            return;
        }
        // With an @else the If has its target already and only the Goto is open; without one, a
        // failed condition goes straight past the block.
        if (top->hasElse)
            m_result.script.at(top->elseGoto).target = next();
        else
            m_result.script.at(top->opener).target = next();
        m_blocks.pop_back();
    }

    void takeEndChoice(const ScenarioToken& token)
    {
        if (!expectNoArguments(token))
            return;
        Block* top = innermost();
        if (!top || top->kind != Block::Kind::Choice) {
            error(token.line,
                top ? "@endchoice inside " + describe(*top) + " (missing @endif?)"
                    : "@endchoice without @choice");
            return;
        }
        // An empty choice is an error, but the block is closed all the same, so the lines after it
        // are not taken to be inside it.
        if (m_result.script.at(top->opener).options.empty())
            error(token.line, describe(*top) + " has no options");
        // Each option but the last ended in a Goto; they all meet at the first statement after the
        // choice.
        for (std::size_t index : top->optionGotos)
            m_result.script.at(index).target = next();
        m_blocks.pop_back();
    }

    // Reports each block still open at the line that opened it, not at the end of the file. These
    // errors are found last, and the sort in run() puts them among the others.
    void closeAtEnd()
    {
        for (const Block& block : m_blocks) {
            error(block.line,
                block.kind == Block::Kind::If ? "@if without @endif" : "@choice without @endchoice");
        }
        m_blocks.clear();
    }

    std::string_view m_file;
    int m_fileIndex = 0;
    ScenarioParseResult m_result;
    std::vector<Block> m_blocks;
    // The line of the first definition of each label in this file, for the duplicate message.
    // Labels shared between files are found by ScenarioLibrary.
    std::map<std::string, int, std::less<>> m_labelLines;
    bool m_inLabel = false;
    bool m_reportedBeforeLabel = false;
    std::string m_label;
    int m_pagesInLabel = 0;
};

} // namespace

ScenarioParseResult ScenarioParser::parse(std::string_view file, std::string_view source)
{
    // A new builder for each call and no shared state, which lets ScenarioLibrary parse several
    // files at once on different threads.
    Builder builder(file);
    return builder.run(ScenarioLexer::lex(file, source));
}

} // namespace tovrin
