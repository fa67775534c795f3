#include "platform/scenario/ScenarioText.h"

namespace tovrin {

namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

// Length of a markup tag starting at pos ("<name>", "<name=value>", "</name>"), or 0.
std::size_t tagLength(std::string_view text, std::size_t pos)
{
    if (text[pos] != '<')
        return 0;
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '/')
        i++;
    std::size_t nameStart = i;
    while (i < text.size() && isLower(text[i]))
        i++;
    if (i == nameStart || i >= text.size())
        return 0;
    if (text[i] == '=') {
        while (i < text.size() && text[i] != '>' && text[i] != '<')
            i++;
        if (i >= text.size() || text[i] != '>')
            return 0;
    }
    if (text[i] != '>')
        return 0;
    return i + 1 - pos;
}

std::size_t codePointLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Walks the text letter by letter; returns the byte offset after `letters`
// letters, and their count through `counted`.
std::size_t walk(std::string_view text, std::size_t letters, std::size_t& counted)
{
    std::size_t pos = 0;
    counted = 0;
    while (pos < text.size()) {
        if (std::size_t tag = tagLength(text, pos)) {
            pos += tag;
            continue;
        }
        if (counted == letters)
            break;
        pos += codePointLength(static_cast<unsigned char>(text[pos]));
        counted++;
    }
    return pos > text.size() ? text.size() : pos;
}

} // namespace

std::size_t ScenarioText::letterCount(std::string_view text)
{
    std::size_t counted = 0;
    walk(text, static_cast<std::size_t>(-1), counted);
    return counted;
}

std::string ScenarioText::prefix(std::string_view text, std::size_t letters)
{
    std::size_t counted = 0;
    std::size_t end = walk(text, letters, counted);
    // walk() also takes the tags between the last letter shown and the next
    // one: closing tags stay with the shown letter, opening tags wait for theirs.
    std::string_view shown = text.substr(0, end);
    if (counted == letters && end < text.size()) {
        while (!shown.empty()) {
            std::size_t open = shown.rfind('<');
            if (open == std::string_view::npos || tagLength(shown, open) != shown.size() - open
                || (open + 1 < shown.size() && shown[open + 1] == '/'))
                break;
            shown = shown.substr(0, open);
        }
    }
    return std::string(shown);
}

} // namespace tovrin
