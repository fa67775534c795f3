/*
 * Feeds small scene texts to SceneLoader::loadText() and checks both outcomes: a built scene with
 * its behaviours wired up, or a result whose error text says where the problem is and what it is.
 * Panel is the target of the bindings, and makeRegistry() publishes its members under the names
 * that the JSON uses. The calls go in a fixed order: fill the registry, make the Scene and the
 * loader, load, and call scene.start() only when the result is ok. The last test uses a registry
 * of its own, with a behaviour that asks for services; those are given to the Scene when it is
 * constructed.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// A target with object, component, behaviour and list references, an integer field, and handlers
// that take nothing, an integer or a boolean. The starting values differ from what the first test
// expects of them, so a binding that did nothing would be noticed.
class Panel : public Behaviour {
public:
    SceneObject* title = nullptr;
    Text* label = nullptr;
    Panel* other = nullptr;
    std::vector<SceneObject*> items;
    int delay = 0;
    int taps = 0;
    int lastArg = 0;
    bool lastToggle = false;
    void OnTap() { ++taps; }
    void OnTapWith(int value) { lastArg = value; }
    void OnToggle(bool on) { lastToggle = on; }
};

// The strings are the names that scene texts use under "refs" and "fields" and after the
// behaviour's name in a handler. Renaming one here without changing the texts turns a good load
// into an error.
BehaviourRegistry makeRegistry()
{
    BehaviourRegistry registry;
    registry.define<Panel>("Panel")
        .ref("title", &Panel::title)
        .ref("label", &Panel::label)
        .ref("other", &Panel::other)
        .ref("items", &Panel::items)
        .field("delay", &Panel::delay)
        .handler("OnTap", &Panel::OnTap)
        .handler("OnTapWith", &Panel::OnTapWith)
        .handler("OnToggle", &Panel::OnToggle);
    return registry;
}

TEST(SceneLoader, BuildsObjectsResolvesReferencesAndBindsHandlers)
{
    auto registry = makeRegistry();
    Scene scene;
    SceneLoader loader(registry);
    // The js delimiter is needed because the text holds a closing bracket followed by a quote,
    // after OnTapWith(7, which would end a plain raw string. "Title" has no leading slash and is
    // looked up from Home, the object that holds the behaviour; "../" starts at Skip and leads up
    // to Home. The references name children that come later in the text, so they can be resolved
    // only once those objects exist.
    auto result = loader.loadText(R"js({
        // comments are allowed
        "name": "Canvas", "size": [1080, 1920],
        "children": [
          { "name": "Home", "behaviours": [ { "type": "Panel",
              "refs": { "title": "Title", "label": "/Canvas/Home/Title", "items": ["Title", "Go"] },
              "fields": { "delay": 3 } } ],
            "children": [
              { "name": "Title", "text": { "text": "ようこそ", "size": 50, "color": "#ffffff" } },
              { "name": "Go", "button": { "onClick": ["/Canvas/Home#Panel.OnTap", "/Canvas/Home#Panel.OnTapWith(7)"] } },
              { "name": "Skip", "toggle": { "onValueChanged": ["../#Panel.OnToggle"] } }
            ] }
        ] })js",
        "test.json", scene);
    // Must stop the test on failure, since the lines below follow pointers into the loaded scene
    // without checking them.
    ASSERT_TRUE(result.ok()) << result.text();
    scene.start();
    auto* home = scene.findPath("/Canvas/Home");
    auto* panel = home->component<Panel>();
    EXPECT_EQ(panel->title, home->Find("Title"));
    ASSERT_NE(panel->label, nullptr);
    EXPECT_EQ(panel->label->text(), "ようこそ");
    EXPECT_EQ(panel->items.size(), 2u);
    EXPECT_EQ(panel->delay, 3);
    // One click runs both listeners of Go. OnTapWith gets the 7 written in the scene text, as a
    // click carries no value of its own.
    home->Find("Go")->component<Button>()->click();
    EXPECT_EQ(panel->taps, 1);
    EXPECT_EQ(panel->lastArg, 7);
    // The scene text gives the toggle no starting state; the first click turns it on, and the
    // event hands true to OnToggle.
    home->Find("Skip")->component<Toggle>()->click();
    EXPECT_TRUE(panel->lastToggle);
}

TEST(SceneLoader, ReportsEveryProblemWithFileObjectPathAndWhatWasExpected)
{
    // The number cases pass the limits of different types. 1e39 fits a double but not a float,
    // which ends near 3.4e38; 1e400 does not even fit a double, which ends near 1.8e308;
    // 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut to 32 bits.
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        { R"js({"name":"Canvas","behaviours":[{"type":"Panell"}]})js",
            "test.json: /Canvas: unknown behaviour \"Panell\"" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel","refs":{"title":"Missing"}}]})js",
            "test.json: /Canvas: Panel.title: no object at path \"Missing\"" },
        { R"js({"name":"Canvas","children":[{"name":"T"}],"behaviours":[{"type":"Panel","refs":{"label":"T"}}]})js",
            "Panel.label: object /Canvas/T has no component of the expected type" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel"}],"button":{"onClick":["/Canvas#Panel.OnTapp"]}})js",
            "unknown handler Panel.OnTapp" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel"}],"button":{"onClick":["/Canvas#Panel.OnToggle"]}})js",
            "handler takes a boolean, the event gives nothing" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel","fields":{"delay":"x"}}]})js",
            "Panel.delay: expected an integer" },
        { R"js({"name":"Canvas","colour":"#fff"})js", "unknown key \"colour\"" },
        { R"js({"name":"Canvas","children":[{"include":"nowhere.json"}]})js", "cannot read included file" },
        { R"js({"name":"Canvas",)js", "test.json: /Canvas: not valid JSON: parse error at line 1" },
        // Numbers no type holds are the loader's errors, never an abort.
        { R"js({"a": 1e400})js", "test.json: not valid JSON: line 1: the number 1e400 is too large" },
        { R"js({"name":"Canvas","children":[{"name":"Panel",
              "image":{"radius": 1e400}}]})js",
            "test.json: /Canvas/Panel: not valid JSON: line 2: the number 1e400 is too large for any number "
            "the "
            "scene reads (at \"image.radius\")" },
        { R"js({"name":"Canvas","children":[{"name":"P","image":{"radius":1e300}}]})js",
            "test.json: /Canvas/P: \"radius\": expected a number of usual size, found 1e+300" },
        { R"js({"name":"Canvas","pos":[1e39, 0]})js", "/Canvas: \"pos\" expects numbers of usual size" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel","fields":{"delay":4294967296}}]})js",
            "Panel.delay: expected an integer from -2147483648 to 2147483647, found 4294967296" },
        { R"js({"name":"Canvas","behaviours":[{"type":"Panel"}],"button":{"onClick":["/Canvas#Panel.OnTapWith(99999999999)"]}})js",
            "OnTapWith takes" },
        { R"js({"name":"Canvas","children":[{"name":"List","children":[{"x":[1, 2, -1e999]}]}]})js",
            "test.json: /Canvas/List: not valid JSON: line 1: the number -1e999 is too large for any number "
            "the "
            "scene reads (at \"children[0].x[2]\")" },
    };
    auto registry = makeRegistry();
    for (auto& c : cases) {
        // A new scene for each case, so that objects left by one failed load cannot clash with the
        // next.
        Scene scene;
        SceneLoader loader(registry);
        auto result = loader.loadText(c.scene, "test.json", scene);
        ASSERT_FALSE(result.ok()) << c.scene;
        // Looks for the expected words anywhere in the text, so an entry may leave out the file
        // and path, and further errors beside the expected one do not matter.
        EXPECT_NE(result.text().find(c.expected), std::string::npos) << result.text();
    }
}

// Needs a log and a parameter store, can do without a clock; notes what it
// held when its first hook ran.
class Keeper : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry)
    {
        // A service under needs() that the scene lacks is a load error; one under canUse() just
        // leaves its pointer null.
        registry.define<Keeper>("Keeper").needs(&Keeper::m_log, &Keeper::m_params).canUse(&Keeper::m_clock);
    }
    // Keeps the pointer as it was when the hook ran. m_params alone could not show whether the
    // service came before onCreate() or after it.
    void onCreate() override { paramsAtCreate = m_params; }
    ParamStore* paramsAtCreate = nullptr;
    Log* m_log = nullptr;
    ParamStore* m_params = nullptr;
    Clock* m_clock = nullptr;
};

TEST(SceneLoader, HandsDeclaredServicesOverAndFailsNamingTheBehaviourWhenOneIsMissing)
{
    BehaviourRegistry registry;
    Keeper::registerType(registry);
    Log log;
    log.setEcho(false);
    ParamStore params { log };
    const std::string text
        = R"js({"name":"Canvas","children":[{"name":"Home","behaviours":[{"type":"Keeper"}]}]})js";
    // Errors are compared whole and in order: without services, log comes before params, as in the
    // needs() call. No case supplies a clock, and none expects an error about it.
    struct Case {
        Services services;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        { Services { .log = &log, .params = &params }, {} },
        { Services { .log = &log },
            { "test.json: /Canvas/Home: Keeper needs the service \"params\", which this run does not "
              "provide" } },
        { Services {},
            { "test.json: /Canvas/Home: Keeper needs the service \"log\", which this run does not provide",
                "test.json: /Canvas/Home: Keeper needs the service \"params\", which this run does not "
                "provide" } },
    };
    for (auto& c : cases) {
        Scene scene { c.services };
        SceneLoader loader(registry);
        auto result = loader.loadText(text, "test.json", scene);
        std::vector<std::string> errors;
        for (auto& e : result.errors)
            errors.push_back(e.text());
        // Compared before the failed cases are skipped, so that their messages are checked too.
        // Only a scene that loaded goes on to start() and the pointer checks.
        EXPECT_EQ(errors, c.errors);
        if (!result.ok())
            continue;
        scene.start();
        auto* keeper = scene.findPath("/Canvas/Home")->component<Keeper>();
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->paramsAtCreate, &params) << "handed over before the first hook";
        EXPECT_EQ(keeper->m_log, &log);
        EXPECT_EQ(keeper->m_clock, nullptr) << "an optional service the run lacks stays null";
    }
}

} // namespace
} // namespace tovrin
