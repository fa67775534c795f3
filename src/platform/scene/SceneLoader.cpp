/*
 * Builds a scene tree from JSON in two passes and collects problems as errors with file and object
 * path, so one load can report many. The first pass makes objects, components and behaviours, and
 * puts what names another object into three pending lists. Once the tree hangs under the scene's
 * root, resolve() works through them: behaviour references, component references, then event
 * bindings, which connect() turns into listeners. Nothing here calls Scene::start(), so while the
 * scene is not running it calls no behaviour hook before the references are resolved.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/scene/Button.h"
#include "platform/scene/DimLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/InputField.h"
#include "platform/scene/JsonDocument.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Scrollbar.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tovrin {

using nlohmann::json;

// With a path the text reads "menu.json: /Canvas/Title: message"; without one, as when the file
// cannot be read, it is "menu.json: message".
std::string SceneLoadError::text() const
{
    std::string out = file;
    if (!objectPath.empty())
        out += ": " + objectPath;
    return out + ": " + message;
}

// One line per error, each ended by a newline; a result without errors gives an empty text.
std::string SceneLoadResult::text() const
{
    std::string out;
    for (auto& e : errors)
        out += e.text() + "\n";
    return out;
}

namespace {

// What the first pass leaves for the second: references and bindings can only
// be resolved once the whole tree exists.
struct PendingBehaviour {
    // Moving an owning unique_ptr into a parent does not move what it owns, so an address taken in
    // the first pass still fits in the second.
    Behaviour* behaviour;
    const BehaviourTypeInfo* type;
    // A copy, since the parsed document of an included file is gone by the time resolve() runs.
    json refs;
    // Kept so that an error found in the second pass still names the file the text came from,
    // which may be an included one.
    std::string file;
};

// Which event a binding listens to. An input field has two of them, so the component alone would
// not tell.
enum class BindingTarget { Button, Toggle, Slider, InputEndEdit, InputChanged };

struct PendingBinding {
    SceneObject* object;
    BindingTarget target;
    json bindings;
    std::string file;
};

// A reference held by a UI component, wrapped in a function because each setter takes its own
// type. bind returns an error text, empty when the reference was set.
struct PendingComponentRef {
    SceneObject* object;
    std::function<std::string(const PathResolver&)> bind;
    std::string file;
};

// Serves a single load. It writes errors into the caller's result and holds references to the
// registry, scene and services, so all of these must outlive it.
class Loader {
public:
    Loader(const BehaviourRegistry& registry, Scene& scene, const Services& services, SceneLoadResult& result)
        : m_registry(registry)
        , m_scene(scene)
        , m_services(services)
        , m_result(result)
    { }

    // Accepts one top-level object or a list of them. A text that is not JSON adds nothing to the
    // scene; a list item that cannot be read is left out while the others load.
    void loadRoot(const std::string& text, const std::string& fileName, const std::filesystem::path& baseDir)
    {
        json doc;
        if (!parse(text, fileName, "", doc))
            return;
        std::vector<std::unique_ptr<SceneObject>> tops;
        if (doc.is_array()) {
            for (auto& item : doc)
                if (auto object = buildObject(item, fileName, baseDir, "", 0))
                    tops.push_back(std::move(object));
        } else if (auto object = buildObject(doc, fileName, baseDir, "", 0)) {
            tops.push_back(std::move(object));
        }
        // All top-level objects hang under the root before resolve() runs, as a reference in the
        // first may name an object in the last.
        for (auto& top : tops)
            m_scene.root().addChild(std::move(top));
        // buildObject() catches exceptions object by object; here one exception ends the second
        // pass, and the entries after it stay unresolved.
        try {
            resolve();
        } catch (const std::exception& e) {
            error(fileName, "", std::string("cannot resolve the references and bindings: ") + e.what());
        }
    }

private:
    // The path in the problem is relative to the parsed text, so parentPath goes in front of it.
    // For an included file that is the path of the object the include sits under.
    bool parse(const std::string& text, const std::string& fileName, const std::string& parentPath, json& out)
    {
        JsonProblem problem;
        if (JsonDocument::parse(text, out, problem))
            return true;
        error(fileName, parentPath + problem.objectPath,
            "not valid JSON: " + problem.message
                + (problem.keyPath.empty() ? std::string() : " (at \"" + problem.keyPath + "\")"));
        return false;
    }

    void error(const std::string& file, const std::string& path, std::string message)
    {
        m_result.errors.push_back({ file, path, std::move(message) });
    }

    // Every reading error of an object becomes an error at its place: the
    // checks below catch what they know, this catches what they do not.
    std::unique_ptr<SceneObject> buildObject(const json& node, const std::string& file,
        const std::filesystem::path& baseDir, const std::string& parentPath, int depth)
    {
        // An exception in a child is caught in the child's own call, so only that child is lost,
        // while its parent and siblings still load.
        try {
            return readObject(node, file, baseDir, parentPath, depth);
        } catch (const std::exception& e) {
            // This node may be what caused the exception, so its name is used only after checking
            // that it can be read.
            std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                ? "/" + node["name"].get<std::string>()
                : std::string();
            error(file, parentPath + name, std::string("cannot read this object: ") + e.what());
            return nullptr;
        }
    }

    std::unique_ptr<SceneObject> readObject(const json& node, const std::string& file,
        const std::filesystem::path& baseDir, const std::string& parentPath, int depth)
    {
        // A child and an include each add one to the depth, starting from 0 at the top, so 64 is
        // the deepest level accepted. This is what ends a file that includes itself, before the
        // recursion exhausts the stack.
        if (depth > 64) {
            error(file, parentPath, "objects nested too deeply (an include that includes itself?)");
            return nullptr;
        }
        if (!node.is_object()) {
            error(file, parentPath, "expected an object, found " + std::string(node.type_name()));
            return nullptr;
        }
        // An include node stands for the object in the other file. The function returns from
        // within this block, so keys next to "include" are not read.
        if (node.contains("include")) {
            if (!node["include"].is_string()) {
                error(file, parentPath, "\"include\" expects a file name");
                return nullptr;
            }
            // With loadFile(), "ui/menu.json" named in scenes/main.json is scenes/ui/menu.json,
            // and an include inside that file starts from scenes/ui.
            auto includePath = baseDir / node["include"].get<std::string>();
            std::ifstream in(includePath);
            if (!in) {
                error(file, parentPath, "cannot read included file " + includePath.string());
                return nullptr;
            }
            std::stringstream buffer;
            buffer << in.rdbuf();
            json included;
            if (!parse(buffer.str(), includePath.string(), parentPath, included))
                return nullptr;
            // parentPath goes on unchanged, so the included object takes the place of the include
            // node. The file must hold a single object, since a list fails the is_object() check
            // above.
            return buildObject(
                included, includePath.string(), includePath.parent_path(), parentPath, depth + 1);
        }
        // Paths are made of names, so without one neither a reference nor an error could point to
        // the object.
        if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
            error(file, parentPath, "an object needs a \"name\" (text)");
            return nullptr;
        }
        auto object = std::make_unique<SceneObject>(node["name"].get<std::string>());
        std::string path = parentPath + "/" + object->name();
        // A key outside this set, such as a misspelt "postion", is reported but does not stop the
        // object from loading. A new key has to be added here as well as read below.
        static const std::set<std::string> known { "name", "active", "pos", "size", "scale", "text", "image",
            "button", "toggle", "slider", "inputField", "scrollbar", "scrollView", "dimLayer", "cutOut",
            "behaviours", "children", "comment", "label" };
        for (auto& [key, value] : node.items())
            if (!known.count(key))
                error(file, path, "unknown key \"" + key + "\"");

        if (node.contains("active")) {
            if (node["active"].is_boolean())
                object->SetActive(node["active"].get<bool>());
            else
                error(file, path, "\"active\" expects true or false");
        }
        if (node.contains("label")) {
            if (node["label"].is_string())
                object->setLabel(node["label"].get<std::string>());
            else
                error(file, path, "\"label\" expects a text");
        }
        if (node.contains("pos")) {
            // Position and size take x and y; a third number is checked by readVec() and then
            // dropped.
            if (auto v = readVec(node["pos"], file, path, "pos"))
                object->setLocalPosition({ v->x, v->y });
        }
        if (node.contains("size")) {
            if (auto v = readVec(node["size"], file, path, "size"))
                object->setSize({ v->x, v->y });
        }
        if (node.contains("scale")) {
            // Here z counts: [2, 3] gives (2, 3, 1), because readVec() fills in 1 for a missing
            // third number.
            if (auto v = readVec(node["scale"], file, path, "scale"))
                object->setLocalScale(*v);
        }
        readComponents(*object, node, file, path);
        if (node.contains("behaviours"))
            readBehaviours(*object, node["behaviours"], file, path);
        if (node.contains("children")) {
            if (!node["children"].is_array()) {
                error(file, path, "\"children\" expects a list");
            } else {
                for (auto& childNode : node["children"])
                    if (auto child = buildObject(childNode, file, baseDir, path, depth + 1))
                        object->addChild(std::move(child));
            }
        }
        return object;
    }

    std::optional<Vec3> readVec(
        const json& value, const std::string& file, const std::string& path, const char* key)
    {
        if (!value.is_array() || value.size() < 2 || value.size() > 3) {
            error(file, path, std::string("\"") + key + "\" expects [x, y] or [x, y, z]");
            return std::nullopt;
        }
        // Checked before the conversion below, because get<double>() throws on a value that is not
        // a number, and a double beyond the range of float cannot be narrowed.
        for (auto& v : value)
            if (!detail::numberFits<float>(v)) {
                error(file, path,
                    std::string("\"") + key + "\" expects numbers of usual size, found " + value.dump());
                return std::nullopt;
            }
        auto number = [](const json& v) { return static_cast<float>(v.get<double>()); };
        Vec3 out { number(value[0]), number(value[1]), value.size() == 3 ? number(value[2]) : 1.0f };
        return out;
    }

    // No value comes back both for an absent key and for a bad one, but only the bad one is
    // reported. Either way the caller leaves the component's own colour alone.
    std::optional<Color> readColor(
        const json& node, const char* key, const std::string& file, const std::string& path)
    {
        if (!node.contains(key))
            return std::nullopt;
        if (node[key].is_string())
            if (auto c = Color::parse(node[key].get<std::string>()))
                return c;
        error(file, path, std::string("\"") + key + "\" expects a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return std::nullopt;
    }

    // True only when the key was there and could be read, so callers hand on a value just then and
    // the component otherwise keeps its default. An absent key is no error. readField() answers
    // with an error text, empty on success.
    template <class V>
    bool readOptional(
        const json& node, const char* key, V& out, const std::string& file, const std::string& path)
    {
        if (!node.contains(key))
            return false;
        if (auto e = detail::readField(out, node[key]); !e.empty()) {
            error(file, path, std::string("\"") + key + "\": " + e);
            return false;
        }
        return true;
    }

    // Reading goes on after an unknown key is reported, so the other settings of the component
    // still apply.
    void checkKeys(const json& node, std::initializer_list<const char*> keys, const char* component,
        const std::string& file, const std::string& path)
    {
        for (auto& [key, value] : node.items()) {
            bool found = false;
            for (auto* k : keys)
                found |= key == k;
            if (!found)
                error(file, path, std::string(component) + ": unknown key \"" + key + "\"");
        }
    }

    // Components are added in the order of the blocks below, not in that of the keys in the file.
    // A reported error in one section does not keep the next sections from being read.
    void readComponents(
        SceneObject& object, const json& node, const std::string& file, const std::string& path)
    {
        if (node.contains("image")) {
            auto& n = node["image"];
            if (!n.is_object()) {
                error(file, path, "\"image\" expects an object");
            } else {
                checkKeys(
                    n, { "color", "picture", "blocksTaps", "preserveAspect", "radius" }, "image", file, path);
                auto& image = object.addComponent<Image>();
                if (auto c = readColor(n, "color", file, path))
                    image.setColor(*c);
                std::string picture;
                if (readOptional(n, "picture", picture, file, path))
                    image.setPicture(picture);
                // Shared by the two settings below. Its starting value never reaches the image,
                // since each setter runs only after a successful read.
                bool flag = true;
                if (readOptional(n, "blocksTaps", flag, file, path))
                    image.setBlocksTaps(flag);
                if (readOptional(n, "preserveAspect", flag, file, path))
                    image.setPreserveAspect(flag);
                float radius = 0;
                if (readOptional(n, "radius", radius, file, path))
                    image.setCornerRadius(radius);
            }
        }
        if (node.contains("text")) {
            auto& n = node["text"];
            if (!n.is_object()) {
                error(file, path, "\"text\" expects an object");
            } else {
                checkKeys(n, { "text", "size", "color", "align", "valign" }, "text", file, path);
                auto& text = object.addComponent<Text>();
                std::string value;
                if (readOptional(n, "text", value, file, path))
                    text.setText(value);
                float size = 40;
                if (readOptional(n, "size", size, file, path))
                    text.setFontSize(size);
                if (auto c = readColor(n, "color", file, path))
                    text.setColor(*c);
                // Unlike the settings above, the alignment is set in every case: a direction whose
                // key is absent or holds an unknown word is centred.
                HorizontalAlign h = HorizontalAlign::Center;
                VerticalAlign v = VerticalAlign::Middle;
                std::string align;
                if (readOptional(n, "align", align, file, path)) {
                    if (align == "left")
                        h = HorizontalAlign::Left;
                    else if (align == "right")
                        h = HorizontalAlign::Right;
                    else if (align != "center")
                        error(file, path, "text: \"align\" expects left, center or right");
                }
                // The buffer may still hold the word read for "align", but it is looked at only
                // when "valign" was read into it.
                if (readOptional(n, "valign", align, file, path)) {
                    if (align == "top")
                        v = VerticalAlign::Top;
                    else if (align == "bottom")
                        v = VerticalAlign::Bottom;
                    else if (align != "middle")
                        error(file, path, "text: \"valign\" expects top, middle or bottom");
                }
                text.setAlign(h, v);
            }
        }
        if (node.contains("button")) {
            auto& n = node["button"];
            if (!n.is_object()) {
                error(file, path, "\"button\" expects an object");
            } else {
                checkKeys(n, { "interactable", "tab", "cancel", "onClick" }, "button", file, path);
                auto& button = object.addComponent<Button>();
                bool on = true;
                if (readOptional(n, "interactable", on, file, path))
                    button.setInteractable(on);
                bool tab = false;
                if (readOptional(n, "tab", tab, file, path))
                    button.setTab(tab);
                bool cancel = false;
                if (readOptional(n, "cancel", cancel, file, path))
                    button.setCancel(cancel);
                // Left for the second pass, because the object with the handler may come later in
                // this file or in another one.
                if (n.contains("onClick"))
                    m_bindings.push_back({ &object, BindingTarget::Button, n["onClick"], file });
            }
        }
        if (node.contains("toggle")) {
            auto& n = node["toggle"];
            if (!n.is_object()) {
                error(file, path, "\"toggle\" expects an object");
            } else {
                checkKeys(n, { "isOn", "interactable", "onValueChanged" }, "toggle", file, path);
                auto& toggle = object.addComponent<Toggle>();
                bool on = false;
                if (readOptional(n, "isOn", on, file, path))
                    toggle.setIsOnWithoutNotify(on);
                if (readOptional(n, "interactable", on, file, path))
                    toggle.setInteractable(on);
                if (n.contains("onValueChanged"))
                    m_bindings.push_back({ &object, BindingTarget::Toggle, n["onValueChanged"], file });
            }
        }
        if (node.contains("slider")) {
            auto& n = node["slider"];
            if (!n.is_object()) {
                error(file, path, "\"slider\" expects an object");
            } else {
                checkKeys(n, { "value", "min", "max", "interactable", "fill", "track", "onValueChanged" },
                    "slider", file, path);
                auto& slider = object.addComponent<Slider>();
                float lo = 0, hi = 1, value = 0;
                readOptional(n, "min", lo, file, path);
                readOptional(n, "max", hi, file, path);
                // The range goes in before the value, so a value of 5 with min 0 and max 10 is set
                // against 0 to 10 and not against the slider's initial range. An absent key leaves
                // 0 for min and 1 for max.
                slider.setRange(lo, hi);
                if (readOptional(n, "value", value, file, path))
                    slider.setValue(value);
                bool on = false;
                if (readOptional(n, "interactable", on, file, path))
                    slider.setInteractable(on);
                if (auto c = readColor(n, "fill", file, path))
                    slider.setFillColor(*c);
                if (auto c = readColor(n, "track", file, path))
                    slider.setTrackColor(*c);
                // Connected in the second pass, after setValue() above, so setting the starting
                // value calls no handler bound here.
                if (n.contains("onValueChanged"))
                    m_bindings.push_back({ &object, BindingTarget::Slider, n["onValueChanged"], file });
            }
        }
        if (node.contains("inputField")) {
            auto& n = node["inputField"];
            if (!n.is_object()) {
                error(file, path, "\"inputField\" expects an object");
            } else {
                checkKeys(n,
                    { "text", "interactable", "placeholder", "textObject", "onEndEdit", "onValueChanged" },
                    "inputField", file, path);
                auto& field = object.addComponent<InputField>();
                std::string text;
                if (readOptional(n, "text", text, file, path))
                    field.setText(text);
                bool on = true;
                if (readOptional(n, "interactable", on, file, path))
                    field.setInteractable(on);
                for (const char* key : { "placeholder", "textObject" }) {
                    if (!n.contains(key))
                        continue;
                    json value = n[key];
                    bool isPlaceholder = std::string(key) == "placeholder";
                    // The function runs in resolve(), after this loop has ended, so it holds
                    // copies of value and isPlaceholder. The field is held by reference, as the
                    // component itself stays where it is when its object joins the tree.
                    m_componentRefs.push_back({ &object,
                        [&field, value, isPlaceholder](const PathResolver& resolve) {
                            Text* text = nullptr;
                            auto e = detail::resolveOne(text, value, resolve);
                            // The setter runs only when the path resolved, so a failed one leaves
                            // the field as it was.
                            if (e.empty()) {
                                if (isPlaceholder)
                                    field.setPlaceholder(text);
                                else
                                    field.setTextComponent(text);
                            }
                            return e;
                        },
                        file });
                }
                if (n.contains("onEndEdit"))
                    m_bindings.push_back({ &object, BindingTarget::InputEndEdit, n["onEndEdit"], file });
                if (n.contains("onValueChanged"))
                    m_bindings.push_back({ &object, BindingTarget::InputChanged, n["onValueChanged"], file });
            }
        }
        if (node.contains("scrollbar")) {
            auto& n = node["scrollbar"];
            auto& bar = object.addComponent<Scrollbar>();
            float value = 0;
            // The bar is added whatever the key holds; only an object can also give it a starting
            // value.
            if (n.is_object() && readOptional(n, "value", value, file, path))
                bar.setValue(value);
        }
        if (node.contains("scrollView")) {
            auto& n = node["scrollView"];
            if (!n.is_object()) {
                error(file, path, "\"scrollView\" expects an object");
            } else {
                checkKeys(n, { "content", "scrollbar" }, "scrollView", file, path);
                auto& view = object.addComponent<ScrollView>();
                // An absent key becomes a JSON null and goes through the same resolving as a given
                // path.
                json content = n.value("content", json());
                json scrollbar = n.value("scrollbar", json());
                m_componentRefs.push_back({ &object,
                    [&view, content, scrollbar](const PathResolver& resolve) {
                        SceneObject* contentObject = nullptr;
                        // Content that does not resolve ends the function before anything is set.
                        // A scrollbar that does not resolve is reported too, but the content set
                        // before it stays.
                        auto e = detail::resolveOne(contentObject, content, resolve);
                        if (!e.empty())
                            return e;
                        if (!contentObject)
                            return std::string("scrollView needs a \"content\" path");
                        view.setContent(contentObject);
                        Scrollbar* bar = nullptr;
                        e = detail::resolveOne(bar, scrollbar, resolve);
                        view.setScrollbar(bar);
                        return e;
                    },
                    file });
            }
        }
        if (node.contains("dimLayer")) {
            auto& n = node["dimLayer"];
            // Added whatever the key holds; an object is needed only to change the colour or the
            // cut-out setting.
            auto& layer = object.addComponent<DimLayer>();
            if (n.is_object()) {
                checkKeys(n, { "color", "passThroughCutOuts" }, "dimLayer", file, path);
                if (auto c = readColor(n, "color", file, path))
                    layer.setColor(*c);
                bool on = false;
                if (readOptional(n, "passThroughCutOuts", on, file, path))
                    layer.setPassThroughCutOuts(on);
            }
        }
        // The presence of the key is enough; its value is not looked at.
        if (node.contains("cutOut"))
            object.addComponent<CutOut>();
    }

    // Creates the behaviours in list order and gives each its services and plain fields at once,
    // while references wait for resolve(). An entry without a known type is skipped; an unknown
    // key or a bad field is reported and the rest is still applied.
    void readBehaviours(
        SceneObject& object, const json& list, const std::string& file, const std::string& path)
    {
        if (!list.is_array()) {
            error(file, path, "\"behaviours\" expects a list");
            return;
        }
        for (auto& node : list) {
            if (!node.is_object() || !node.contains("type") || !node["type"].is_string()) {
                error(file, path, "a behaviour needs a \"type\" (text)");
                continue;
            }
            auto typeName = node["type"].get<std::string>();
            auto* type = m_registry.find(typeName);
            if (!type) {
                error(file, path, "unknown behaviour \"" + typeName + "\"");
                continue;
            }
            for (auto& [key, value] : node.items())
                if (key != "type" && key != "refs" && key != "fields")
                    error(file, path, typeName + ": unknown key \"" + key + "\"");
            auto behaviour = type->create();
            // bind() later finds the behaviour on its object by this name.
            behaviour->setTypeName(typeName);
            // Standing left of the &&, hand() is called for optional services too; only a required
            // one that could not be given is an error. The behaviour is attached even then, so its
            // fields and references are still checked.
            for (auto& use : type->services)
                if (!use.hand(*behaviour, m_services) && use.required)
                    error(file, path,
                        typeName + " needs the service \"" + std::string(use.service)
                            + "\", which this run does not provide");
            // Taken before the move, which leaves the unique_ptr empty; the field setters and the
            // pending entry go through this pointer.
            Behaviour* raw = behaviour.get();
            object.attach(std::move(behaviour));
            if (node.contains("fields")) {
                auto& fields = node["fields"];
                if (!fields.is_object()) {
                    error(file, path, typeName + ": \"fields\" expects an object");
                } else {
                    for (auto& [name, value] : fields.items()) {
                        auto it = type->fields.find(name);
                        if (it == type->fields.end()) {
                            error(file, path, typeName + ": unknown field \"" + name + "\"");
                            continue;
                        }
                        // The type keeps one setter per field name, which answers with an error
                        // text, empty on success.
                        if (auto e = it->second(*raw, value); !e.empty())
                            error(file, path, typeName + "." + name + ": " + e);
                    }
                }
            }
            // The type entry is kept by pointer, so the registry has to keep it in place until
            // resolve() is done.
            if (node.contains("refs"))
                m_behaviours.push_back({ raw, type, node["refs"], file });
        }
    }

    // Makes a lookup that starts at the root for a path with a leading slash, and otherwise at the
    // given object. From /Canvas/Story, "../Title" goes up to Canvas and then down to its Title.
    // The lookup refers to this loader and to that object, so it must not outlive either.
    PathResolver resolverFor(SceneObject& from)
    {
        // The parameter `error` is the caller's text and hides the member function of that name in
        // here.
        return [this, &from](const std::string& path, std::string& error) -> SceneObject* {
            SceneObject* current = nullptr;
            std::string_view rest = path;
            if (rest.starts_with("/")) {
                current = &m_scene.root();
            } else {
                current = &from;
            }
            size_t pos = 0;
            // A position equal to the size still gets its round, so an empty path runs once and
            // gives the starting object, and a trailing slash just adds an empty part.
            while (pos <= rest.size()) {
                size_t end = rest.find('/', pos);
                if (end == std::string_view::npos)
                    end = rest.size();
                auto part = rest.substr(pos, end - pos);
                // Empty parts and "." stay where they are, so leading and doubled slashes need no
                // handling of their own.
                if (part.empty() || part == ".") {
                } else if (part == "..") {
                    // The root has no parent, so a path that climbs above it becomes null here and
                    // is reported below.
                    current = current->parent();
                } else {
                    current = current ? current->Find(part) : nullptr;
                }
                if (!current) {
                    error = "no object at path \"" + path + "\"";
                    return nullptr;
                }
                if (end == rest.size())
                    break;
                pos = end + 1;
            }
            // The root may be passed through, as in "../Other" from a top-level object, but it
            // cannot be the result.
            if (current == &m_scene.root()) {
                error = "the path \"" + path + "\" names no object";
                return nullptr;
            }
            return current;
        };
    }

    // "/Canvas/TitleView#TitleView.OnTapQuiz", optionally with "(argument)".
    void bind(PendingBinding& pending)
    {
        std::string path = pending.object->path();
        // A single binding is handled as a list of one.
        json list = pending.bindings.is_array() ? pending.bindings : json::array({ pending.bindings });
        // Each binding stands alone: an error skips it, and the next one is still tried.
        for (auto& item : list) {
            if (!item.is_string()) {
                error(pending.file, path, "a binding is a text \"path#Type.Handler\"");
                continue;
            }
            std::string text = item.get<std::string>();
            auto hash = text.find('#');
            // The dot is looked for after the hash, so dots in object names do not count. In
            // "/Canvas/Quiz#Quiz.OnTap(3)" the hash is at 12 and the dot at 17, which gives a type
            // name of 17 - 12 - 1 = 4 characters, "Quiz", and leaves "OnTap(3)" as the handler.
            auto dot = text.find('.', hash == std::string::npos ? 0 : hash);
            if (hash == std::string::npos || dot == std::string::npos) {
                error(pending.file, path, "binding \"" + text + "\" is not of the form path#Type.Handler");
                continue;
            }
            std::string targetPath = text.substr(0, hash);
            std::string typeName = text.substr(hash + 1, dot - hash - 1);
            std::string handlerName = text.substr(dot + 1);
            std::optional<json> literal;
            if (auto open = handlerName.find('('); open != std::string::npos) {
                if (handlerName.back() != ')') {
                    error(pending.file, path, "binding \"" + text + "\": missing \")\"");
                    continue;
                }
                // The 2 stands for the two parentheses: in "OnTap(3)" the size is 8 and the
                // opening one is at 5, so one character is taken, "3".
                std::string argText = handlerName.substr(open + 1, handlerName.size() - open - 2);
                handlerName = handlerName.substr(0, open);
                JsonProblem problem;
                // From here on an argument counts as given. A null in the parentheses is therefore
                // refused by the kind check below, and not mistaken for a binding without an
                // argument.
                literal.emplace();
                if (!JsonDocument::parse(argText, *literal, problem)) {
                    error(pending.file, path,
                        "binding \"" + text + "\": argument is not a number, true/false or a quoted text");
                    continue;
                }
            }
            std::string resolveError;
            // With nothing before the hash, the target is the object that holds the binding.
            SceneObject* target = targetPath.empty() ? pending.object
                                                     : resolverFor(*pending.object)(targetPath, resolveError);
            if (!target) {
                error(pending.file, path, "binding \"" + text + "\": " + resolveError);
                continue;
            }
            Behaviour* behaviour = nullptr;
            // The loop runs to the end, so of several behaviours with this type name the last one
            // is taken.
            for (auto& c : target->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->typeName() == typeName)
                    behaviour = b;
            if (!behaviour) {
                error(pending.file, path,
                    "binding \"" + text + "\": " + target->path() + " has no behaviour " + typeName);
                continue;
            }
            auto* type = m_registry.find(typeName);
            // Without a type there is no handler map to search, so a default iterator fills the
            // place. The test of the type comes first in the condition below and keeps that
            // iterator from being compared.
            auto handlerIt = type ? type->handlers.find(handlerName) : decltype(type->handlers.end()) {};
            if (!type || handlerIt == type->handlers.end()) {
                error(pending.file, path,
                    "binding \"" + text + "\": unknown handler " + typeName + "." + handlerName);
                continue;
            }
            auto handler = handlerIt->second;
            HandlerArg fixed;
            if (literal) {
                auto& l = *literal;
                // The argument has to suit the kind the handler takes. A handler that takes
                // nothing matches none of these lines, so giving it an argument is an error.
                bool fits = (handler.arg == HandlerArgKind::Bool && l.is_boolean())
                    || (handler.arg == HandlerArgKind::Int && detail::numberFits<int>(l))
                    || (handler.arg == HandlerArgKind::Float && detail::numberFits<float>(l))
                    || (handler.arg == HandlerArgKind::String && l.is_string());
                if (!fits) {
                    error(pending.file, path,
                        "binding \"" + text + "\": " + handlerName + " takes "
                            + std::string(handlerArgKindName(handler.arg)));
                    continue;
                }
                // The stored type follows the handler and not the spelling: 3 becomes an int for
                // an Int handler and 3.0f for a Float one.
                if (l.is_boolean())
                    fixed = l.get<bool>();
                else if (handler.arg == HandlerArgKind::Int)
                    fixed = l.get<int>();
                else if (l.is_number())
                    fixed = static_cast<float>(l.get<double>());
                else
                    fixed = l.get<std::string>();
            }
            connect(pending, *behaviour, handler, literal.has_value(), fixed, text);
        }
    }

    // Adds one listener to the event chosen by the pending entry. An argument written in the
    // binding replaces what the event gives: with "(3)" a slider's handler gets 3 wherever the
    // slider stands. The listener copies what it needs, as the pending entries go with the loader,
    // but it points to the behaviour, which must exist whenever the event fires.
    void connect(PendingBinding& pending, Behaviour& behaviour, const BehaviourTypeInfo::Handler& handler,
        bool hasLiteral, const HandlerArg& fixed, const std::string& text)
    {
        std::string path = pending.object->path();
        auto call = handler.invoke;
        Behaviour* target = &behaviour;
        // A written argument was already matched to the handler in bind(), and a handler that
        // takes nothing suits every event. Otherwise the kinds must be equal, so an Int handler on
        // a slider, which offers a Float, is refused.
        auto needs = [&](HandlerArgKind offered) {
            if (hasLiteral || handler.arg == HandlerArgKind::None || handler.arg == offered)
                return true;
            error(pending.file, path,
                "binding \"" + text + "\": handler takes " + std::string(handlerArgKindName(handler.arg))
                    + ", the event gives " + std::string(handlerArgKindName(offered)));
            return false;
        };
        switch (pending.target) {
        case BindingTarget::Button:
            if (!needs(HandlerArgKind::None))
                return;
            // A click gives no value, so `fixed` is either the written argument or a default one
            // for a handler that takes none. The button is there, because readComponents() adds it
            // before it records the binding.
            pending.object->component<Button>()->onClick.addPersistent(
                [call, target, fixed] { call(*target, fixed); });
            break;
        case BindingTarget::Toggle:
            if (!needs(HandlerArgKind::Bool))
                return;
            pending.object->component<Toggle>()->onValueChanged.addPersistent(
                [call, target, fixed, hasLiteral](
                    bool on) { call(*target, hasLiteral ? fixed : HandlerArg(on)); });
            break;
        case BindingTarget::Slider:
            if (!needs(HandlerArgKind::Float))
                return;
            pending.object->component<Slider>()->onValueChanged.addPersistent(
                [call, target, fixed, hasLiteral](
                    float v) { call(*target, hasLiteral ? fixed : HandlerArg(v)); });
            break;
        case BindingTarget::InputEndEdit:
        case BindingTarget::InputChanged: {
            if (!needs(HandlerArgKind::String))
                return;
            // Both input events give a String, so they share this case and differ only in the
            // listeners they join.
            auto* field = pending.object->component<InputField>();
            auto& listeners
                = pending.target == BindingTarget::InputEndEdit ? field->onEndEdit : field->onValueChanged;
            listeners.addPersistent([call, target, fixed, hasLiteral](std::string v) {
                call(*target, hasLiteral ? fixed : HandlerArg(std::move(v)));
            });
            break;
        }
        }
    }

    void resolve()
    {
        for (auto& pending : m_behaviours) {
            // Taken in the second pass because the object now hangs below its parents, so the path
            // in the messages is complete.
            std::string path = pending.behaviour->object().path();
            if (!pending.refs.is_object()) {
                error(pending.file, path, pending.type->name + ": \"refs\" expects an object");
                continue;
            }
            // One lookup serves all references of the behaviour; relative paths in them start at
            // the behaviour's own object.
            auto resolver = resolverFor(pending.behaviour->object());
            for (auto& [name, value] : pending.refs.items()) {
                auto it = pending.type->refs.find(name);
                if (it == pending.type->refs.end()) {
                    error(pending.file, path, pending.type->name + ": unknown reference \"" + name + "\"");
                    continue;
                }
                if (auto e = it->second(*pending.behaviour, value, resolver); !e.empty())
                    error(pending.file, path, pending.type->name + "." + name + ": " + e);
            }
        }
        for (auto& pending : m_componentRefs)
            if (auto e = pending.bind(resolverFor(*pending.object)); !e.empty())
                error(pending.file, pending.object->path(), e);
        for (auto& pending : m_bindings)
            bind(pending);
    }

    const BehaviourRegistry& m_registry;
    Scene& m_scene;
    const Services& m_services;
    SceneLoadResult& m_result;
    std::vector<PendingBehaviour> m_behaviours;
    std::vector<PendingBinding> m_bindings;
    std::vector<PendingComponentRef> m_componentRefs;
};

} // namespace

// Includes are looked up from the folder of the file itself. A file that cannot be opened gives a
// single error and leaves the scene as it was. Otherwise the objects that could be read are in the
// scene even when errors are listed, so the caller has to look at the errors to know whether the
// tree is complete.
SceneLoadResult SceneLoader::loadFile(const std::filesystem::path& file, Scene& scene)
{
    SceneLoadResult result;
    std::ifstream in(file);
    if (!in) {
        result.errors.push_back({ file.string(), "", "cannot read the scene file" });
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    Loader loader(m_registry, scene, scene.services(), result);
    loader.loadRoot(buffer.str(), file.string(), file.parent_path());
    return result;
}

// Works as loadFile() does, for a text already in memory: fileName serves as the label in errors,
// and includes are looked up from baseDir.
SceneLoadResult SceneLoader::loadText(
    const std::string& text, const std::string& fileName, Scene& scene, const std::filesystem::path& baseDir)
{
    SceneLoadResult result;
    Loader loader(m_registry, scene, scene.services(), result);
    loader.loadRoot(text, fileName, baseDir);
    return result;
}

} // namespace tovrin
