/*
 * Resolves a textual path to scene objects. The path is split into named segments, the tree is
 * walked, and each object whose name equals the last segment is checked upward through its parents
 * against the others. A lookup for one object then settles multiple matches by which are active,
 * or explains the failure in words.
 */
#include "platform/scene/PathQuery.h"

#include <charconv>
#include <functional>

namespace tovrin {

namespace {

struct Segment {
    std::string name;
    int index = -1; // -1: no [n]
};

// Succeeds with at least one segment, which findAll relies on when it takes the last one. Since
// pos may equal the size, "", "/" and a trailing slash as in "a/" each produce an empty part and
// are refused.
bool parse(const std::string& path, bool& absolute, std::vector<Segment>& segments, std::string& error)
{
    absolute = path.starts_with("/");
    size_t pos = absolute ? 1 : 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(pos, end - pos);
        if (part.empty()) {
            error = "empty name in path \"" + path + "\"";
            return false;
        }
        Segment segment;
        // "Text[1]" becomes name "Text" with index 1. A part that does not end in "]" is taken
        // whole as a name.
        if (auto open = part.find('['); open != std::string::npos && part.back() == ']') {
            auto digits = part.substr(open + 1, part.size() - open - 2);
            int value = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The digits must be used up completely, so "[]", "[1x]", "[-1]" and numbers too large
            // for int are errors.
            if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0) {
                error = "bad index in \"" + part + "\"";
                return false;
            }
            segment.name = part.substr(0, open);
            segment.index = value;
        } else {
            segment.name = part;
        }
        segments.push_back(segment);
        if (end == path.size())
            break;
        pos = end + 1;
    }
    return true;
}

// Does `object` stand at the end of the segments (walking up through parents)?
bool matchesUpward(const SceneObject& object, const std::vector<Segment>& segments, bool absolute)
{
    const SceneObject* current = &object;
    for (size_t i = segments.size(); i-- > 0;) {
        // The scene root has no parent and cannot match a segment, so paths do not name it.
        if (!current || !current->parent())
            return false;
        const auto& segment = segments[i];
        if (current->name() != segment.name)
            return false;
        // Only active siblings of the same name are counted: with an inactive Item followed by two
        // active ones, Item[1] is the last of them. An inactive object keeps position -1 and
        // matches no index.
        if (segment.index >= 0) {
            int n = 0;
            int position = -1;
            for (auto& sibling : current->parent()->children()) {
                if (sibling->name() != segment.name || !sibling->activeSelf() || sibling->pendingDestroy())
                    continue;
                if (sibling.get() == current) {
                    position = n;
                    break;
                }
                ++n;
            }
            if (position != segment.index)
                return false;
        }
        current = current->parent();
    }
    // Absolute paths must start at the scene root.
    return !absolute || (current && !current->parent());
}

// Visits parents before their children, in scene order, and skips objects pending destruction
// along with everything below them.
void walk(SceneObject& object, const std::function<void(SceneObject&)>& visit)
{
    for (auto& c : object.children()) {
        if (c->pendingDestroy())
            continue;
        visit(*c);
        walk(*c, visit);
    }
}

} // namespace

std::vector<SceneObject*> PathQuery::findAll(const Scene& scene, const std::string& path)
{
    bool absolute = false;
    std::vector<Segment> segments;
    std::string error;
    if (!parse(path, absolute, segments, error))
        return {};
    std::vector<SceneObject*> matches;
    walk(const_cast<SceneObject&>(scene.root()), [&](SceneObject& object) {
        if (object.name() == segments.back().name && matchesUpward(object, segments, absolute))
            matches.push_back(&object);
    });
    return matches;
}

PathMatch PathQuery::find(const Scene& scene, const std::string& path)
{
    bool absolute = false;
    std::vector<Segment> segments;
    std::string error;
    // Parsed here for the error text, because findAll returns an empty list for a malformed path
    // as well as for no match.
    if (!parse(path, absolute, segments, error))
        return { nullptr, error };
    auto matches = findAll(scene, path);
    if (matches.empty())
        return { nullptr, "no object at \"" + path + "\"" };
    // A single match is returned even when it is inactive; activity only decides between several.
    if (matches.size() == 1)
        return { matches.front(), {} };
    SceneObject* active = nullptr;
    int activeCount = 0;
    for (auto* m : matches)
        if (m->activeInHierarchy()) {
            active = m;
            ++activeCount;
        }
    // With none or several active, the choice stays open and the error lists every match.
    if (activeCount == 1)
        return { active, {} };
    std::string list;
    for (auto* m : matches)
        list += (list.empty() ? "" : ", ") + m->path() + (m->activeInHierarchy() ? "" : " (inactive)");
    return { nullptr, "path \"" + path + "\" is ambiguous: " + list };
}

} // namespace tovrin
