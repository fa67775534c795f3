/*
 * Drives a Scene by hand through start() and frame(seconds) and checks when hooks, routines, view
 * transitions and destruction take effect. Recorder and JournalView append to the journal in
 * Fixture, so a whole sequence can be compared as one list, and tests clear it when only later
 * entries matter. Components are added after Fixture::add() has attached the object. Scene time
 * advances by the amount passed to frame(), so waits are tested without waiting in real time.
 */
#include "platform/scene/Behaviour.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tovrin {
namespace {

// Writes every hook it sees into a shared journal.
class Recorder : public Behaviour {
public:
    // The journal is borrowed, not copied, so several recorders can write to one list. Entries
    // read as tag, dot, hook, such as "a.create".
    explicit Recorder(std::vector<std::string>& journal, std::string tag = "r")
        : m_journal(journal)
        , m_tag(std::move(tag))
    { }
    void onCreate() override { m_journal.push_back(m_tag + ".create"); }
    void onActivate() override { m_journal.push_back(m_tag + ".activate"); }
    void onFirstStart() override { m_journal.push_back(m_tag + ".start"); }
    void onFrame() override { m_journal.push_back(m_tag + ".frame"); }
    void onDeactivate() override { m_journal.push_back(m_tag + ".deactivate"); }

    // Writes a step before each wait, so step0 appears in the call that starts the routine, and
    // "done" comes one resume after the last step.
    Routine steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_journal.push_back(m_tag + ".step" + std::to_string(i));
            co_await NextFrame {};
        }
        m_journal.push_back(m_tag + ".done");
    }
    // The routine stops itself from inside its own body, so its coroutine must stay alive until it
    // reaches the wait. It is not resumed from there, and "never" stays unwritten.
    Routine deactivateSelfThenWait()
    {
        m_journal.push_back(m_tag + ".before");
        object().SetActive(false);
        m_journal.push_back(m_tag + ".after"); // the rest of the step still runs
        co_await NextFrame {};
        m_journal.push_back(m_tag + ".never");
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_tag;
};

class TestView : public View { };

// A view that writes its activation, deactivation and open hooks.
class JournalView : public View {
public:
    // Entries carry no tag, since a single view writes to the journal in the test that uses it.
    explicit JournalView(std::vector<std::string>& journal)
        : m_journal(journal)
    { }
    void onActivate() override { m_journal.push_back("activate"); }
    void onDeactivate() override { m_journal.push_back("deactivate"); }

protected:
    void onOpen() override { m_journal.push_back("open"); }

private:
    std::vector<std::string>& m_journal;
};

struct Fixture {
    Scene scene;
    std::vector<std::string> journal;
    // A null parent means the scene root. The parent takes ownership, and the returned reference
    // is good until the object is destroyed. The active state is set once the object is in the
    // tree.
    SceneObject& add(std::string name, bool active = true, SceneObject* parent = nullptr)
    {
        auto& object
            = (parent ? *parent : scene.root()).addChild(std::make_unique<SceneObject>(std::move(name)));
        object.SetActive(active);
        return object;
    }
};

// The first start belongs to the first frame, not to start(), and comes just before that frame's
// onFrame(). The second frame adds a frame entry and no further start.
TEST(SceneRuntime, HooksRunInOrderActivationThenFirstStartThenFrame)
{
    Fixture f;
    auto& object = f.add("A");
    object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    EXPECT_EQ(f.journal, (std::vector<std::string> { "a.create", "a.activate" }));
    f.scene.frame(0.016);
    f.scene.frame(0.016);
    EXPECT_EQ(
        f.journal, (std::vector<std::string> { "a.create", "a.activate", "a.start", "a.frame", "a.frame" }));
}

// start() creates behaviours on inactive objects too. Being switched on and off between two frames
// does not use up the first start, which waits for a frame that finds the object active.
TEST(SceneRuntime, FirstStartWaitsUntilTheObjectIsFirstActive)
{
    Fixture f;
    auto& object = f.add("A", false);
    object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    f.scene.frame(0.016);
    EXPECT_EQ(f.journal, (std::vector<std::string> { "a.create" }));
    object.SetActive(true); // the activation hook runs inside the call
    EXPECT_EQ(f.journal.back(), "a.activate");
    object.SetActive(false);
    f.scene.frame(0.016); // inactive: no first start yet
    object.SetActive(true);
    f.scene.frame(0.016);
    EXPECT_EQ(f.journal,
        (std::vector<std::string> {
            "a.create", "a.activate", "a.deactivate", "a.activate", "a.start", "a.frame" }));
}

TEST(SceneRuntime, RoutineRunsToItsFirstWaitInsideStartAndStopsForGoodOnDeactivation)
{
    Fixture f;
    auto& object = f.add("A");
    auto& r = object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    f.journal.clear();
    r.StartRoutine(r.steps(5));
    EXPECT_EQ(f.journal, (std::vector<std::string> { "a.step0" }));
    f.scene.frame(0.016);
    EXPECT_EQ(f.journal.back(), "a.step1");
    object.SetActive(false);
    EXPECT_EQ(r.routineCount(), 0u);
    object.SetActive(true);
    // Five frames would be enough for a paused routine to go on through step2, step3 and step4 to
    // "done". That step2 is missing shows that deactivation dropped the routine and did not just
    // suspend it.
    for (int i = 0; i < 5; ++i)
        f.scene.frame(0.016);
    for (auto& entry : f.journal)
        EXPECT_TRUE(entry.find("step2") == std::string::npos) << entry;
}

TEST(SceneRuntime, RoutineThatDeactivatesItsOwnObjectFinishesItsStepThenIsDropped)
{
    Fixture f;
    auto& object = f.add("A");
    auto& r = object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    f.journal.clear();
    // All of this happens before StartRoutine() returns. onDeactivate() runs inside the
    // SetActive() call, which is why its entry stands between "before" and "after".
    r.StartRoutine(r.deactivateSelfThenWait());
    EXPECT_EQ(f.journal, (std::vector<std::string> { "a.before", "a.deactivate", "a.after" }));
    EXPECT_EQ(r.routineCount(), 0u);
    object.SetActive(true);
    f.scene.frame(0.016);
    f.scene.frame(0.016);
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "a.never"), 0);
}

TEST(SceneRuntime, SecondsWaitUsesFrameTime)
{
    Fixture f;
    auto& object = f.add("A");
    auto& r = object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    bool resumed = false;
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine, so it
    // needs a name and must outlive the routine. Calling a temporary lambda here would leave the
    // reference to resumed dangling after the first wait.
    auto wait = [&]() -> Routine {
        co_await Seconds { 1.0 };
        resumed = true;
    };
    r.StartRoutine(wait());
    for (int i = 0; i < 59; ++i)
        f.scene.frame(1.0 / 60);
    EXPECT_FALSE(resumed);
    // The sixtieth frame completes the second. One sixtieth has no exact binary form, so the wait
    // must end here even if the sum of the steps is slightly off 1.0.
    f.scene.frame(1.0 / 60);
    EXPECT_TRUE(resumed);
}

TEST(SceneRuntime, NextWakeTimeIsTheEarliestRoutineOrRequestOfTheLastFrame)
{
    Fixture f;
    auto& object = f.add("A");
    auto& r = object.addComponent<Recorder>(f.journal, "a");
    f.scene.start();
    // Moves the time to 0.5 first, so that absolute wake times can be told from lengths of waits.
    f.scene.frame(0.5);
    EXPECT_EQ(f.scene.nextWakeTime(), std::numeric_limits<double>::infinity()) << "nothing asked";

    // Captures nothing: the seconds are a parameter and are copied into the coroutine, so they
    // stay valid while it waits.
    auto wait = [](double seconds) -> Routine { co_await Seconds { seconds }; };
    r.StartRoutine(wait(2.0));
    // Wake times are absolute: 0.5 now plus 2.0 gives 2.5. The request below asks for 0.5 + 0.25 =
    // 0.75, which is earlier and wins.
    EXPECT_DOUBLE_EQ(f.scene.nextWakeTime(), 2.5);
    f.scene.wakeIn(0.25);
    EXPECT_DOUBLE_EQ(f.scene.nextWakeTime(), 0.75);
    f.scene.frame(0.1); // a request lasts one frame; the routine still waits
    EXPECT_DOUBLE_EQ(f.scene.nextWakeTime(), 2.5);

    auto everyFrame = []() -> Routine {
        for (;;)
            co_await NextFrame {};
    };
    r.StartRoutine(everyFrame());
    // A routine waiting for the next frame is due at once, which is given as the current scene
    // time and beats the wait until 2.5.
    EXPECT_DOUBLE_EQ(f.scene.nextWakeTime(), f.scene.time());
    object.SetActive(false); // its routines stop: nothing is due
    EXPECT_EQ(f.scene.nextWakeTime(), std::numeric_limits<double>::infinity());
}

TEST(SceneRuntime, DestroyInsideAClickHandlerIsSafe)
{
    Fixture f;
    auto& panel = f.add("Panel");
    auto& buttonObject = f.add("Button", true, &panel);
    auto& button = buttonObject.addComponent<Button>();
    panel.addComponent<Recorder>(f.journal, "p");
    f.scene.start();
    int clicks = 0;
    // Destroys the button's own parent while the button is still going through its listeners.
    // Freeing the objects at once would pull the listener list away under the loop.
    button.onClick.AddListener([&] {
        f.scene.Destroy(panel);
        ++clicks;
    });
    button.onClick.AddListener([&] { ++clicks; }); // still runs: the object goes at the end of the frame
    f.scene.post([&] { button.click(); });
    f.scene.frame(0.016);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(f.scene.findPath("/Panel"), nullptr);
    // The Recorder went with the panel, but the journal belongs to the fixture and can still be
    // read.
    EXPECT_EQ(f.journal.back(), "p.deactivate");
}

TEST(SceneRuntime, CloseDeactivatesAfterItsTransitionAndOpenCancelsIt)
{
    Fixture f;
    f.scene.setTransitionSeconds(0.2);
    auto& object = f.add("Screen");
    auto& view = object.addComponent<TestView>();
    f.scene.start();
    view.Close();
    EXPECT_TRUE(object.activeSelf());
    // Half of the 0.2 second transition: the object must stay active while it closes, or nothing
    // would be left to show. The second frame completes the time and deactivates it.
    f.scene.frame(0.1);
    EXPECT_TRUE(object.activeSelf());
    f.scene.frame(0.1);
    EXPECT_FALSE(object.activeSelf());

    view.Open();
    EXPECT_TRUE(object.activeSelf());
    view.Close();
    f.scene.frame(0.1);
    view.Open(); // cancels the close that is under way
    // Half a second in all, well past the 0.2 of the transition, so a close that was not cancelled
    // would have deactivated the object by now.
    for (int i = 0; i < 5; ++i)
        f.scene.frame(0.1);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FALSE(view.isClosing());
}

TEST(SceneRuntime, OpenDuringACloseIsAFullCloseAndOpenAndOpenWhileOpenOnlyOpens)
{
    // A screen that resets on activation must reset however soon it is opened
    // again; one that is open stays as it is.
    Fixture f;
    f.scene.setTransitionSeconds(0.2);
    auto& object = f.add("Screen");
    auto& view = object.addComponent<JournalView>(f.journal);
    f.scene.start();
    f.scene.frame(0.1);
    f.journal.clear();

    view.Open();
    EXPECT_EQ(f.journal, (std::vector<std::string> { "open" }));
    f.journal.clear();

    view.Close();
    // A quarter of the 0.2 second transition, so the view has lost little of its opacity when
    // Open() comes. A fade that started again from nothing would fail the opacity check below.
    f.scene.frame(0.05);
    ASSERT_TRUE(view.isClosing());
    view.Open();
    EXPECT_EQ(f.journal, (std::vector<std::string> { "deactivate", "activate", "open" }));
    EXPECT_FALSE(view.isClosing());
    EXPECT_TRUE(view.isOpening());
    EXPECT_GT(view.opacity(), 0.5f); // fades back in from where the close had got to
    for (int i = 0; i < 5; ++i)
        f.scene.frame(0.1);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FALSE(view.isOpening());
}

TEST(SceneRuntime, FrameHooksFollowBehavioursAddedAndObjectsActivatedBetweenFrames)
{
    Fixture f;
    auto& a = f.add("A");
    f.scene.start();
    f.scene.frame(0.016);
    a.addComponent<Recorder>(f.journal, "late"); // attached to a live scene
    auto& b = f.add("B", false);
    b.addComponent<Recorder>(f.journal, "b");
    f.scene.frame(0.016);
    b.SetActive(true);
    f.scene.frame(0.016);
    b.SetActive(false);
    f.scene.frame(0.016);
    // Four frames run. "late" is attached after the first and gets the other three; "b" is active
    // for the third alone.
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "late.frame"), 3);
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "b.frame"), 1);
}

TEST(SceneRuntime, FindActiveIgnoresInactiveObjectsAndWhatIsBelowThem)
{
    Fixture f;
    // The hidden Target is added first and is itself set active, so a search that looked at the
    // object's own flag and not at its parents could return the wrong one.
    auto& hidden = f.add("Hidden", false);
    f.add("Target", true, &hidden);
    auto& shown = f.add("Shown");
    auto& target = f.add("Target", true, &shown);
    EXPECT_EQ(f.scene.FindActive("Target"), &target);
    shown.SetActive(false);
    EXPECT_EQ(f.scene.FindActive("Target"), nullptr);
    EXPECT_NE(hidden.Find("Target"), nullptr); // Find looks at direct children, active or not
}

TEST(SceneRuntime, InstantiateCopiesTheTemplateUnderTheParent)
{
    Fixture f;
    auto& templ = f.add("Entry", false);
    f.add("Text", true, &templ);
    auto& list = f.add("List");
    f.scene.start();
    auto& a = f.scene.Instantiate(templ, list);
    auto& b = f.scene.Instantiate(templ, list);
    EXPECT_EQ(a.name(), "Entry");
    // The copy takes over the template's inactive state, so the caller has to activate it.
    EXPECT_FALSE(a.activeSelf());
    ASSERT_NE(b.Find("Text"), nullptr);
    EXPECT_EQ(f.scene.GetChildren(list).size(), 2u);
}

TEST(SceneRuntime, WorldPositionIsInWorldUnitsOfOneHundredLayoutUnits)
{
    Fixture f;
    auto& map = f.add("Map");
    map.setLocalPosition({ 100, 200 });
    auto& entry = f.add("Entry", true, &map);
    entry.setWorldPosition({ 0, 2.5f, 0 });
    // World 2.5 is 250 layout units; less the 200 of the parent, that leaves 50. In x, 0 less 100
    // gives -100.
    EXPECT_EQ(entry.localPosition(), (Vec2 { -100, 50 }));
    EXPECT_FLOAT_EQ(entry.worldPosition().y, 2.5f);
}

} // namespace
} // namespace tovrin
