/*
 * Turns a scene into printable lines: read() gives the active objects an order, makes an entry for
 * each control a tap can reach, then walks the display list and adds each text to its control's
 * entry or to an entry of its own. The entries are sorted into rows and become lines and targets,
 * and number() runs last because it needs the full target list. A line refers to its target by
 * index + 1, not by the printed number, so the two vectors must stay in step; the lookups and
 * renderers only read them.
 */
#include "frontend/text/TextScreen.h"

#include "platform/scene/Button.h"
#include "platform/scene/DisplayList.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace tovrin {

namespace {

// Texts whose middles are this close in height are read as one row.
constexpr float kRowTolerance = 30;

// A control or a loose text before sorting; `target` is null for a loose text, and `point` is set
// only for a control.
struct Entry {
    Rect rect;
    std::string text;
    const SceneObject* target = nullptr;
    Vec2 point;
    size_t order = 0;
    bool rowStart = false;
};

// Numbers a parent before its children and siblings in turn, so a later object has the larger
// number. Inactive objects and those about to be destroyed are left out with their whole subtree,
// and what is missing from the map never counts as above anything.
void numberTree(const SceneObject& object, std::unordered_map<const SceneObject*, size_t>& order)
{
    if (!object.activeSelf() || object.pendingDestroy())
        return;
    order.emplace(&object, order.size());
    for (auto& child : object.children())
        numberTree(*child, order);
}

// A null `ancestor` gives false, so the result of tapOwner() can be passed in unchecked.
bool isAncestorOrSelf(const SceneObject* ancestor, const SceneObject* object)
{
    return ancestor && (ancestor == object || object->isDescendantOf(*ancestor));
}

// The nearest ancestor-or-self that can take a tap.
const SceneObject* tapOwner(const SceneObject* object)
{
    for (auto* o = object; o; o = o->parent())
        if (o->component<Button>() || o->component<Toggle>() || o->component<InputField>())
            return o;
    return nullptr;
}

// Joins runs of blanks and line breaks into one space. The space is written only when another
// character follows, so both ends come out trimmed: " a \n b " gives "a b", and blanks alone give
// an empty string.
std::string collapse(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

Vec2 centre(const Rect& r)
{
    return { r.x + r.width / 2, r.y + r.height / 2 };
}

} // namespace

TextScreen TextScreen::read(const Scene& scene, const TextScreen* before)
{
    TextScreen screen;
    std::unordered_map<const SceneObject*, size_t> order;
    for (auto& top : scene.root().children())
        numberTree(*top, order);
    // Both objects must be in the map; find() is used so that asking about an unknown object
    // doesn't add it.
    auto above = [&](const SceneObject* a, const SceneObject* b) {
        auto ia = order.find(a), ib = order.find(b);
        return ia != order.end() && ib != order.end() && ia->second > ib->second;
    };
    // Hidden when what the pointer would meet at its middle is drawn above it
    // and is not part of it (a pop-up's panel, a dim layer).
    auto hidden = [&](const SceneObject* object, const Rect& rect) {
        // A text still counts as visible when the hit is on the text itself, on a parent such as
        // its own panel, or on another part of the control that owns it.
        HitResult hit = HitTest::at(scene, centre(rect));
        const SceneObject* by = hit.stoppedBy;
        return by && !isAncestorOrSelf(by, object) && !isAncestorOrSelf(tapOwner(object), by)
            && above(by, object);
    };

    // Targets: what a tap at their middle reaches.
    std::vector<Entry> entries;
    // Positions in `entries`, good only until the sort below. Texts are appended after the
    // targets, so they don't shift them.
    std::unordered_map<const SceneObject*, size_t> targetIndex;
    DisplayList list = DisplayList::build(scene);
    std::vector<const SceneObject*> candidates;
    for (auto& [object, index] : order)
        if (object->component<Button>() || object->component<Toggle>() || object->component<InputField>())
            candidates.push_back(object);
    // The map is unordered, so without this sort controls at the same spot could swap places from
    // one read to the next.
    std::sort(candidates.begin(), candidates.end(), [&](auto* a, auto* b) { return order[a] < order[b]; });
    for (auto* object : candidates) {
        Rect rect = object->worldRect();
        std::optional<Vec2> reachable = HitTest::reachablePoint(scene, *object);
        // A control that can't be reached gets no entry and so no number; its texts may still be
        // read out as loose texts below.
        if (!reachable)
            continue;
        Entry e;
        e.rect = rect;
        e.point = *reachable;
        e.target = object;
        e.order = order[object];
        targetIndex[object] = entries.size();
        entries.push_back(e);
    }
    // Texts, in drawing order; a target's texts make its label.
    std::vector<Rect> clips;
    for (auto& item : list.items()) {
        if (item.kind == DrawKind::PushClip)
            clips.push_back(item.rect);
        else if (item.kind == DrawKind::PopClip && !clips.empty())
            clips.pop_back();
        if (item.kind != DrawKind::Text)
            continue;
        // Only the part inside a scroll view's window is shown; a long text
        // reaches far below it, over whatever is drawn there.
        Rect shown = clips.empty() ? item.rect : item.rect.intersect(clips.back());
        std::string plain;
        for (auto& run : item.runs)
            plain += run.text;
        plain = collapse(plain);
        if (plain.empty())
            continue;
        if (!item.object->label().empty())
            plain = item.object->label() + " " + plain;
        const SceneObject* owner = tapOwner(item.object);
        // Texts of a reachable control skip the hidden check and are joined in drawing order, so
        // "Buy" and "300" become the label "Buy 300".
        if (owner && targetIndex.count(owner)) {
            Entry& t = entries[targetIndex[owner]];
            t.text += (t.text.empty() ? "" : " ") + plain;
            continue;
        }
        if (hidden(item.object, shown))
            continue;
        // The owner can't be tapped here, so its state is told in words instead; "(selected)" wins
        // when a button is both selected and not interactable.
        if (owner) {
            auto* button = owner->component<Button>();
            auto* toggle = owner->component<Toggle>();
            if (button && button->selected())
                plain += " (selected)";
            else if ((button && !button->interactable()) || (toggle && !toggle->interactable()))
                plain += " (unavailable)";
        }
        Entry e;
        e.rect = shown;
        e.text = plain;
        e.order = order[item.object];
        entries.push_back(e);
    }

    // Reading order: rows from the top, each row from the left.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return centre(a.rect).y > centre(b.rect).y; });
    // Canvas y points up, so the larger middle comes first. Each row is measured from its topmost
    // entry, not from the previous one: middles at 100, 80 and 60 give a row of 100 and 80, and 60
    // starts the next since it is 40 below the first. Equal positions keep their earlier order,
    // targets before texts.
    std::vector<Entry> sorted;
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        float rowY = centre(entries[i].rect).y;
        while (j < entries.size() && rowY - centre(entries[j].rect).y <= kRowTolerance)
            ++j;
        std::stable_sort(entries.begin() + i, entries.begin() + j,
            [](const Entry& a, const Entry& b) { return a.rect.x < b.rect.x; });
        for (size_t k = i; k < j; ++k) {
            sorted.push_back(entries[k]);
            sorted.back().rowStart = k == i;
        }
        i = j;
    }

    for (auto& e : sorted) {
        // A control has a line of its own, so a text after it in the same row starts a new line:
        // text, button, text prints as three lines.
        if (!e.target) {
            // Texts of one row are read as one line.
            if (e.rowStart || screen.m_lines.empty() || screen.m_lines.back().target)
                screen.m_lines.push_back({ e.text, 0 });
            else
                screen.m_lines.back().text += " " + e.text;
            continue;
        }
        TextScreenTarget t;
        t.path = e.target->path();
        t.point = e.point;
        t.label = e.text.empty() ? e.target->label() : e.text;
        Rect r = e.target->worldRect();
        // One unit short in each direction still counts as covering the canvas.
        t.advance = r.width >= kCanvasWidth - 1 && r.height >= kCanvasHeight - 1;
        if (auto* toggle = e.target->component<Toggle>()) {
            t.kind = TextScreenTarget::Kind::Toggle;
            t.isOn = toggle->isOn();
        } else if (auto* field = e.target->component<InputField>()) {
            t.kind = TextScreenTarget::Kind::Field;
            t.fieldText = field->text();
            t.focused = field->focused();
            // When the only text is what was typed, the label goes back to the scene's own, so the
            // typed text doesn't pass for the field's name. Other text shown in the field stays as
            // its label.
            if (e.text.empty() || e.text == t.fieldText)
                t.label = e.target->label();
        }
        if (t.label.empty())
            t.label = t.kind == TextScreenTarget::Kind::Field ? "入力欄" : "ボタン";
        // Taken before the target is pushed, so the first target gives 1 and 0 stays free to mark
        // a plain text line.
        screen.m_lines.push_back({ {}, static_cast<int>(screen.m_targets.size()) + 1 });
        screen.m_targets.push_back(std::move(t));
    }
    screen.number(before);
    return screen;
}

// Runs in two passes, so kept numbers are reserved before new ones are handed out. If A, B, C had
// 1, 2, 3 and the screen now shows B, D, C, then B and C keep 2 and 3 and D takes 1. A control
// tapped with Enter is skipped in both passes and stays at 0.
void TextScreen::number(const TextScreen* before)
{
    // Controls still on screen keep their numbers; the others take the lowest
    // free ones, in reading order.
    std::vector<bool> used(m_targets.size() + 2, false);
    auto mark = [&](int n) {
        // A kept number can be larger than the count of targets, such as 9 on a screen with two
        // controls left, so the table grows to fit.
        if (n >= static_cast<int>(used.size()))
            used.resize(n + 1, false);
        used[n] = true;
    };
    std::vector<int> numbers(m_targets.size(), 0);
    if (before) {
        for (size_t i = 0; i < m_targets.size(); ++i) {
            if (m_targets[i].advance)
                continue;
            for (auto& old : before->m_targets)
                if (old.number > 0 && old.path == m_targets[i].path) {
                    // When several controls share a path, the first one takes the old number and
                    // the others get free ones in the second pass.
                    bool taken = old.number < static_cast<int>(used.size()) && used[old.number];
                    if (!taken) {
                        numbers[i] = old.number;
                        mark(old.number);
                    }
                    break;
                }
        }
    }
    int next = 1;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].advance || numbers[i])
            continue;
        while (next < static_cast<int>(used.size()) && used[next])
            ++next;
        numbers[i] = next;
        mark(next);
    }
    // Lines point at targets by index + 1; targets are kept in reading order.
    for (size_t i = 0; i < m_targets.size(); ++i)
        m_targets[i].number = numbers[i];
}

// The check for a positive number keeps 0 from finding the control that Enter taps. The pointer
// leads into this screen's own list, so it must not be used after the screen is replaced.
const TextScreenTarget* TextScreen::target(int number) const
{
    for (auto& t : m_targets)
        if (number > 0 && t.number == number)
            return &t;
    return nullptr;
}

const TextScreenTarget* TextScreen::advance() const
{
    for (auto& t : m_targets)
        if (t.advance)
            return &t;
    return nullptr;
}

// Focus decides at once, even among several fields; `only` counts just when a single field was
// seen.
const TextScreenTarget* TextScreen::field() const
{
    const TextScreenTarget* only = nullptr;
    int count = 0;
    for (auto& t : m_targets) {
        if (t.kind != TextScreenTarget::Kind::Field)
            continue;
        if (t.focused)
            return &t;
        only = &t;
        ++count;
    }
    return count == 1 ? only : nullptr;
}

std::string TextScreen::render() const
{
    std::string out;
    for (auto& line : renderLines())
        out += line + "\n";
    return out;
}

std::vector<std::string> TextScreen::renderLines() const
{
    std::vector<std::string> out;
    for (auto& line : m_lines) {
        if (!line.target) {
            out.push_back(line.text);
            continue;
        }
        const TextScreenTarget& t = m_targets[line.target - 1];
        std::string text = t.advance ? std::string("[Enter] ") : "[" + std::to_string(t.number) + "] ";
        switch (t.kind) {
        case TextScreenTarget::Kind::Button:
            text += t.label;
            break;
        case TextScreenTarget::Kind::Toggle:
            text += std::string(t.isOn ? "(on) " : "(off) ") + t.label;
            break;
        case TextScreenTarget::Kind::Field:
            // An empty field shows its label in brackets, a filled one its text: "[2] input:
            // (Name)" becomes "[2] input: Ann  <typing>" while it has the focus.
            text += "input: " + (t.fieldText.empty() ? "(" + t.label + ")" : t.fieldText)
                + (t.focused ? "  <typing>" : "");
            break;
        }
        out.push_back(std::move(text));
    }
    return out;
}

} // namespace tovrin
