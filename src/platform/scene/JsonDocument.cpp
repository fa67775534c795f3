/*
 * Turns parser events into a JSON document while a stack of open containers records the current
 * position. Each value is placed in the innermost container, and opening an object or array pushes
 * it on the stack. When the parser reports an error the stack is left as it was, so the paths can
 * be read from it afterwards. The finished document reaches the caller only when the whole text
 * was read.
 */
#include "platform/scene/JsonDocument.h"

#include <algorithm>
#include <vector>

namespace tovrin {

namespace {

using json = nlohmann::json;

// Builds the document from the parser's events and knows, at any moment,
// where in it the parser is.
class Builder {
public:
    explicit Builder(json& root)
        : m_root(root)
    { }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) { return add(std::move(value)); }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(json::object(), true); }
    bool key(std::string& key)
    {
        // Remembered until its value arrives, so an error in that value can be reported at this
        // key.
        m_stack.back().key = key;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array(), false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& e)
    {
        // The details are copied because the exception belongs to the parser; returning false
        // stops the parse with the stack intact.
        m_failed = true;
        m_position = position;
        m_lastToken = lastToken;
        m_id = e.id;
        m_what = e.what();
        return false;
    }

    bool failed() const { return m_failed; }

    // Works from the open containers. For {"name":"Panel","image":{"radius":1e400}} the outer
    // object gives the object path "/Panel", and the pending keys give the key path
    // "image.radius".
    JsonProblem problem(const std::string& text) const
    {
        JsonProblem p;
        // The stack size stands for "no named object"; the key path then starts at the outermost
        // container.
        size_t lastNamed = m_stack.size();
        for (size_t i = 0; i < m_stack.size(); ++i) {
            const Frame& f = m_stack[i];
            if (!f.isObject)
                continue;
            // Finds only a name that was read before the error; one that comes later in the object
            // is not yet in the document.
            auto it = f.value->find("name");
            if (it != f.value->end() && it->is_string()) {
                p.objectPath += "/" + it->get<std::string>();
                lastNamed = i;
            }
        }
        for (size_t i = lastNamed == m_stack.size() ? 0 : lastNamed; i < m_stack.size(); ++i) {
            const Frame& f = m_stack[i];
            bool inner = i + 1 < m_stack.size();
            if (f.isObject) {
                if (!f.key.empty())
                    p.keyPath += (p.keyPath.empty() ? "" : ".") + f.key;
            } else {
                // An open child is already in the array, so its index is size - 1; a failing plain
                // value is not, so its index is size. Both give [2] for the third element.
                size_t index = f.value->size() - (inner && !f.value->empty() ? 1 : 0);
                p.keyPath += "[" + std::to_string(index) + "]";
            }
        }
        size_t end = std::min(m_position, text.size());
        int line = 1
            + static_cast<int>(
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        std::string what = m_what;
        // Drops the library's "[json.exception...] " prefix. Syntax errors then begin with their
        // own line number, so the last branch adds one only to other messages.
        if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos)
            what = what.substr(close + 2);
        if (m_id == 406)
            p.message = "line " + std::to_string(line) + ": the number " + m_lastToken
                + " is too large for any number the scene reads";
        else if (what.starts_with("parse error at line"))
            p.message = what;
        else
            p.message = "line " + std::to_string(line) + ": " + what;
        return p;
    }

private:
    // The pointer stays valid while the frame is open: new values go only into the innermost
    // container, so the array or object holding an open one does not grow.
    struct Frame {
        json* value;
        bool isObject;
        std::string key;
    };

    json* place(json&& value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& top = m_stack.back();
        if (top.isObject) {
            // A repeated key finds the existing slot, so the last value wins.
            json& slot = (*top.value)[top.key];
            slot = std::move(value);
            return &slot;
        }
        top.value->push_back(std::move(value));
        return &top.value->back();
    }
    bool add(json&& value)
    {
        place(std::move(value));
        if (!m_stack.empty() && m_stack.back().isObject)
            m_stack.back().key.clear(); // the next error is not at this key
        return true;
    }
    bool open(json&& container, bool isObject)
    {
        json* at = place(std::move(container));
        m_stack.push_back({ at, isObject, {} });
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        if (!m_stack.empty() && m_stack.back().isObject)
            m_stack.back().key.clear();
        return true;
    }

    json& m_root;
    std::vector<Frame> m_stack;
    bool m_failed = false;
    std::size_t m_position = 0;
    std::string m_lastToken;
    int m_id = 0;
    std::string m_what;
};

} // namespace

// On failure `out` keeps its previous content, since parsing fills a local document that is moved
// out at the end.
bool JsonDocument::parse(const std::string& text, nlohmann::json& out, JsonProblem& problem)
{
    json document;
    Builder builder(document);
    bool ok = false;
    try {
        // The two flags reject trailing text after the document and skip comments.
        ok = json::sax_parse(text, &builder, json::input_format_t::json, true, true) && !builder.failed();
    } catch (const json::exception& e) {
        problem = { {}, {}, e.what() };
        return false;
    }
    if (!ok) {
        problem = builder.problem(text);
        return false;
    }
    out = std::move(document);
    return true;
}

} // namespace tovrin
