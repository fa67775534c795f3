// The core commands of play scripts: the player's actions and the
// expectations on parameters and on what the scene shows.

#include "frontend/script/ScriptRunner.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/LayoutCheck.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/scene/View.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/UrlOpener.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tovrin {

namespace {

using Result = std::optional<std::string>;

// The text comes back as a Result, so a handler can return or co_return it directly as its
// failure.
Result usage(const ScriptLine& line, const std::string& form)
{
    return "usage: " + form;
}

// True only when the whole text is one number: "12" passes, "12x" stops at the x and fails, and so
// do "+5", an empty text and a number too large for long long. After a failure `out` may still
// have been written, as 12 is for "12x", so callers look at the return value first.
bool parseInt(const std::string& text, long long& out)
{
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The longest stretch of frame time one `wait`, `frames` or `timeout` may ask
// for: ten minutes (a script that means longer is wrong, not patient).
constexpr double kMaxSeconds = 600;
// 600 seconds at 60 frames a second, so 36000 frames.
constexpr long long kMaxFrames = static_cast<long long>(kMaxSeconds * 60);

// Accepts what strtod reads as long as nothing is left over, so "1e2" is 100 seconds. The empty
// text needs its own test: strtod reads nothing from it and leaves `end` on the closing NUL, which
// would otherwise pass as 0. isfinite turns away "nan" and "inf", which strtod does accept.
bool parseSeconds(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= kMaxSeconds;
}

// Adds the text that was found only when there was exactly one argument: "wait 700" ends in ",
// found 700", while a bare "wait" shows the form alone.
std::string secondsUsage(const char* command, const ScriptLine& line)
{
    return std::string("usage: ") + command + " SECONDS (a number from 0 to "
        + std::to_string(int(kMaxSeconds)) + ")"
        + (line.tokens.size() == 2 ? ", found " + line.tokens[1].text : std::string());
}

// A value as scripts write it: 12, true, false or "text".
std::optional<ParamValue> parseValue(const ScriptToken& token)
{
    // Quoting is looked at first, so "12" and "true" in quotes stay texts and do not become a
    // number or a flag.
    if (token.quoted)
        return ParamValue(token.text);
    if (token.text == "true")
        return ParamValue(true);
    if (token.text == "false")
        return ParamValue(false);
    long long number = 0;
    // Parsed as long long and then held to 32 bits, so 2147483648 is refused instead of wrapping
    // to a negative number.
    if (parseInt(token.text, number) && number >= INT32_MIN && number <= INT32_MAX)
        return ParamValue(static_cast<std::int32_t>(number));
    return std::nullopt;
}

// Texts are shown in quotes, so a message tells the text "12" from the number 12.
std::string show(const ParamValue& value)
{
    if (auto* s = std::get_if<std::string>(&value))
        return ScriptRunner::quote(*s);
    return paramValueText(value);
}

// Texts that hold JSON compare as JSON, so key order and spacing do not matter.
bool sameValue(const ParamValue& found, const ParamValue& expected)
{
    // Equality of the variants needs the same type as well as the same value, so the number 1 does
    // not match true.
    if (found == expected)
        return true;
    auto* a = std::get_if<std::string>(&found);
    auto* b = std::get_if<std::string>(&expected);
    if (!a || !b)
        return false;
    // The last argument turns exceptions off: a text that is not JSON gives a discarded value,
    // which the test below refuses.
    auto left = nlohmann::json::parse(*a, nullptr, false);
    auto right = nlohmann::json::parse(*b, nullptr, false);
    // Only objects and arrays get the looser comparison. {"a":1,"b":2} matches {"b":2,"a":1}, but
    // the texts "1" and "1.0" stay different although they are equal as JSON numbers. The order of
    // an array's elements still counts.
    return !left.is_discarded() && !right.is_discarded() && (left.is_object() || left.is_array())
        && left == right;
}

// The first component found, in the order button, toggle, input field, decides the answer. An
// object with none of them is not interactable. Whether the object is active is not looked at
// here, so callers check that themselves.
bool interactable(const SceneObject& object)
{
    if (auto* b = object.component<Button>())
        return b->interactable();
    if (auto* t = object.component<Toggle>())
        return t->interactable();
    if (auto* f = object.component<InputField>())
        return f->interactable();
    return false;
}

// Where a player's tap reaches the button or toggle at PATH, or why none does
// (inactive, not interactable, on a closing view, covered). `passing` is set
// when the reason goes by itself: a view that is fading in or out.
Result tapPointNow(ScriptRunner& runner, const std::string& path, Vec2& point, bool& passing)
{
    // Cleared on each call, so a fade seen in an earlier frame cannot keep tapPoint waiting once
    // the reason has changed.
    passing = false;
    auto match = runner.object(path);
    if (!match.object)
        return "expected an object to tap, found " + match.error;
    auto* object = match.object;
    if (!object->activeInHierarchy())
        return "expected " + object->path() + " to be active to tap it, found it inactive";
    // Input fields are left out although interactable() knows them: a script fills them with
    // `type`, which needs no tap point.
    if (!object->component<Button>() && !object->component<Toggle>())
        return "expected a button or toggle at " + object->path() + ", found neither";
    if (!interactable(*object))
        return "expected " + object->path() + " to be interactable to tap it, found it not interactable";
    Scene& scene = runner.runtime().scene();
    // Starts at the object itself and goes up to the root, so a closing view at any level above
    // the button holds the tap back. If the object has become inactive by a later try, the earlier
    // check fails with `passing` false and the wait ends.
    for (auto* o = object; o; o = o->parent())
        if (auto* view = o->component<View>(); view && view->isClosing()) {
            passing = true;
            return "expected " + object->path() + " to take a tap, found it on the closing view " + o->path();
        }
    auto reachable = HitTest::reachablePoint(scene, *object);
    // The tap is already known to fail here. The hit test at the middle of the object only finds
    // the reason for the message: a rectangle with x 10 and width 40 is probed at x 30.
    if (!reachable) {
        Rect r = object->worldRect();
        HitResult hit = HitTest::at(scene, { r.x + r.width / 2, r.y + r.height / 2 });
        if (hit.beforeShown) {
            // A fade-in is the one hit-test result worth waiting for. An object that is covered,
            // or off the screen, leaves `passing` false, so the tap fails without further frames.
            passing = true;
            return "expected a tap to reach " + object->path() + ", found its screen still fading in";
        }
        if (hit.stoppedBy)
            return "expected a tap to reach " + object->path() + ", found it covered by "
                + hit.stoppedBy->path();
        return "expected a tap to reach " + object->path()
            + ", found no point of it on the screen (outside its list's window?)";
    }
    // `point` is written only here, on success, so a caller must check the returned failure before
    // using it.
    point = *reachable;
    return std::nullopt;
}

// As a player waits for a screen to finish fading in (or out) before tapping:
// runs frames while the reason is a fade, up to the time-out.
ScriptTask tapPoint(ScriptRunner& runner, std::string path, Vec2& point)
{
    bool passing = false;
    auto failure = tapPointNow(runner, path, point, passing);
    // The time-out in seconds becomes a number of frames at 60 a second: a time-out of 2 allows
    // 120 more tries after the first, and a time-out of 0 allows none.
    int frames = static_cast<int>(runner.timeout() * 60);
    // Ends on success, on a reason that will not pass by itself, when the frames are used up or
    // when the game asks to quit. In the last two cases the latest fade message is the failure.
    for (int i = 0; failure && passing && i < frames && !runner.runtime().quitRequested(); ++i) {
        co_await runner.nextFrame();
        failure = tapPointNow(runner, path, point, passing);
    }
    co_return failure;
}

// Taps the object as a player would: at a point of it that the hit test
// reaches, as an input event of the next frame, then runs that frame.
ScriptTask tap(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return usage(line, "tap PATH");
    Vec2 point;
    // May run many frames while a screen fades, so the tap is made in the state of the frame in
    // which the point was found.
    if (auto failure = co_await tapPoint(runner, line.tokens[1].text, point))
        co_return failure;
    runner.tapAt(point);
    co_return co_await runner.runFrames(1);
}

// Two taps at the same point: the second FRAMES frames after the first (0:
// made before the first was handled), landing on whatever is there by then.
ScriptTask doubleTap(ScriptRunner& runner, const ScriptLine& line)
{
    // Stays 0 when FRAMES is not given. The upper limit of 600 also keeps the later cast to int in
    // range.
    long long gap = 0;
    if ((line.tokens.size() != 2 && line.tokens.size() != 3)
        || (line.tokens.size() == 3 && (!parseInt(line.tokens[2].text, gap) || gap < 0 || gap > 600)))
        co_return usage(line, "double-tap PATH [FRAMES]");
    Vec2 point;
    if (auto failure = co_await tapPoint(runner, line.tokens[1].text, point))
        co_return failure;
    runner.tapAt(point);
    // With a gap of 0 no frame runs here, so both taps are waiting when the next frame starts.
    // With a gap of 3 the first tap is handled and three frames pass before the second is made.
    if (gap > 0)
        co_await runner.runFrames(static_cast<int>(gap));
    // The point is not looked up again: the button may have moved, closed or been covered since,
    // and the second tap goes to the same spot all the same.
    runner.tapAt(point);
    co_return co_await runner.runFrames(1);
}

// Presses a button or toggle directly, whatever covers it: for a test that
// must reach what no player could.
ScriptTask press(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return usage(line, "press-directly PATH");
    // Skips tapPoint, and with it the checks for closing views, fades and covering objects. The
    // object must still be active and interactable.
    auto match = runner.object(line.tokens[1].text);
    if (!match.object)
        co_return "expected an object to press, found " + match.error;
    auto* object = match.object;
    if (!object->activeInHierarchy())
        co_return "expected " + object->path() + " to be active to press it, found it inactive";
    auto* button = object->component<Button>();
    auto* toggle = object->component<Toggle>();
    if (!button && !toggle)
        co_return "expected a button or toggle at " + object->path() + ", found neither";
    if (!interactable(*object))
        co_return "expected " + object->path() + " to be interactable to press it, found it not interactable";
    // The call is posted and carried out in the frame run below, as a tap would be, rather than in
    // the middle of the script's own step. It holds bare pointers, so no frame may run between
    // finding the object and posting.
    runner.runtime().scene().post([button, toggle] {
        // A button goes before a toggle, in the same order as in interactable(), so the component
        // that was checked is the one that is clicked.
        if (button)
            button->click();
        else
            toggle->click();
    });
    co_return co_await runner.runFrames(1);
}

// Fills an input field without a hit test, so a field that is covered takes the text too. The text
// must be quoted, which lets it hold spaces or be empty.
ScriptTask type(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 3 || !line.tokens[2].quoted)
        co_return usage(line, "type PATH \"text\"");
    auto match = runner.object(line.tokens[1].text);
    if (!match.object)
        co_return "expected an input field, found " + match.error;
    auto* field = match.object->component<InputField>();
    if (!field)
        co_return "expected an input field at " + match.object->path() + ", found none";
    if (!match.object->activeInHierarchy() || !field->interactable())
        co_return "expected " + match.object->path() + " to take text, found it inactive or not interactable";
    std::string text = line.tokens[2].text;
    // The whole edit happens in one posted call and in this order, ending as a submit, so no frame
    // sees the field half edited.
    runner.runtime().scene().post([field, text] {
        field->beginEdit();
        field->setText(text);
        field->endEdit(EditEnd::Submit);
    });
    co_return co_await runner.runFrames(1);
}

// Works only where the runtime has a scripted clock. Under the system clock the line fails instead
// of being ignored.
Result clock(ScriptRunner& runner, const ScriptLine& line)
{
    auto* clock = runner.runtime().scriptedClock();
    if (!clock)
        return "expected a scripted clock, found the system clock";
    // `s` starts at 0 because the seconds may be left out: for "12:30" sscanf fills two fields and
    // `s` keeps its 0, for "12:30:15" it fills three. The date has no such choice and needs all
    // three fields.
    int y, mo, d, h, mi, s = 0;
    if (line.tokens.size() != 3 || std::sscanf(line.tokens[1].text.c_str(), "%d-%d-%d", &y, &mo, &d) != 3
        || std::sscanf(line.tokens[2].text.c_str(), "%d:%d:%d", &h, &mi, &s) < 2)
        return usage(line, "clock YYYY-MM-DD HH:MM[:SS]");
    clock->setLocal(y, mo, d, h, mi, s);
    return std::nullopt;
}

Result param(ScriptRunner& runner, const ScriptLine& line)
{
    // The lexer splits only at blanks, so the equals sign needs a space on both sides: "param A=1"
    // is two tokens and gets the usage message.
    if (line.tokens.size() != 4 || line.tokens[2].text != "=")
        return usage(line, "param NAME = VALUE");
    auto value = parseValue(line.tokens[3]);
    if (!value)
        return "expected a value (an integer, true, false or a quoted text), found " + line.tokens[3].text;
    runner.runtime().params().SetParam(line.tokens[1].text, *value);
    runner.runtime().params().commit();
    return std::nullopt;
}

// Checks the line once, then compares the parameter in a poll. The lambda refers to locals of this
// coroutine, which stay alive because the poll is awaited before the coroutine returns. The other
// polling commands rely on the same, and where they use `line` inside the lambda, it too must
// outlive the poll.
ScriptTask expectParam(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 5 || line.tokens[3].text != "=")
        co_return usage(line, "expect param NAME = VALUE");
    auto expected = parseValue(line.tokens[4]);
    if (!expected)
        co_return "expected a value (an integer, true, false or a quoted text), found " + line.tokens[4].text;
    const std::string name = line.tokens[2].text;
    co_return co_await runner.poll([&]() -> Result {
        auto found = runner.runtime().params().GetParam(name);
        // A missing parameter fails only this try, so a parameter that the game sets some frames
        // later can still satisfy the line.
        if (!found)
            return "expected " + name + " = " + show(*expected) + ", found no such parameter";
        if (!sameValue(*found, *expected))
            return "expected " + name + " = " + show(*expected) + ", found " + show(*found);
        return std::nullopt;
    });
}

ScriptTask expectText(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 5 || (line.tokens[3].text != "=" && line.tokens[3].text != "contains")
        || !line.tokens[4].quoted)
        co_return usage(line, "expect text PATH = \"text\" | expect text PATH contains \"text\"");
    const std::string path = line.tokens[2].text;
    const bool contains = line.tokens[3].text == "contains";
    const std::string expected = line.tokens[4].text;
    co_return co_await runner.poll([&]() -> Result {
        // The object is looked up anew on each try and no pointer is kept, since frames run
        // between tries and the scene may change in them.
        auto match = runner.object(path);
        if (!match.object)
            return "expected a text at " + path + ", found " + match.error;
        auto* text = match.object->component<Text>();
        if (!text)
            return "expected a text at " + match.object->path() + ", found an object without text";
        const std::string& found = text->text();
        // With = the text() must match exactly. With contains, a match in either text() or
        // plainText() is enough, and an empty expected text matches any text object.
        bool holds = contains ? (found.find(expected) != std::string::npos
                         || text->plainText().find(expected) != std::string::npos)
                              : found == expected;
        if (!holds)
            return "expected text " + std::string(contains ? "containing " : "")
                + ScriptRunner::quote(expected) + ", found " + ScriptRunner::quote(found);
        return std::nullopt;
    });
}

// Serves four commands: the second word of the line says which state is wanted. The states are not
// all opposites when an object is missing or inactive, as the cases below show.
ScriptTask expectState(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 3)
        co_return usage(line, "expect active|inactive|interactable|not-interactable PATH");
    const std::string state = line.tokens[1].text;
    const std::string path = line.tokens[2].text;
    co_return co_await runner.poll([&]() -> Result {
        auto match = runner.object(path);
        if (!match.object) {
            // Depends on the wording of the lookup's error: only one that begins with "no object"
            // counts as inactive. Changing that wording would make `expect inactive` fail for
            // objects that do not exist. Another lookup error is a failure for each of the four
            // states.
            if (state == "inactive" && match.error.starts_with("no object"))
                return std::nullopt; // nothing there is nothing shown
            return "expected " + state + " " + path + ", found " + match.error;
        }
        auto* o = match.object;
        bool active = o->activeInHierarchy();
        if (state == "active" && !active)
            return "expected " + o->path() + " active, found it inactive";
        if (state == "inactive" && active)
            return "expected " + o->path() + " inactive, found it active";
        // Needs the object to be active as well, so an enabled button on a hidden screen is not
        // interactable here.
        if (state == "interactable" && !(active && interactable(*o)))
            return "expected " + o->path() + " interactable, found it "
                + (active ? "not interactable" : "inactive");
        // An inactive object passes, whatever its button says, but a missing one has already
        // failed above.
        if (state == "not-interactable" && active && interactable(*o))
            return "expected " + o->path() + " not interactable, found it interactable";
        return std::nullopt;
    });
}

ScriptTask expectLayout(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return usage(line, "expect layout");
    co_return co_await runner.poll([&]() -> Result {
        // Worked out afresh on each try, so controls that overlap only while they move into place
        // do not fail the line if they settle before the time-out.
        auto problems = LayoutCheck::problems(runner.runtime().scene());
        if (problems.empty())
            return {};
        std::string text = "expected no overlapping controls and none off the canvas, found:";
        for (auto& p : problems)
            text += "\n  " + p;
        return text;
    });
}

ScriptTask expectCount(ScriptRunner& runner, const ScriptLine& line)
{
    long long expected = 0;
    if (line.tokens.size() != 5 || line.tokens[3].text != "=" || !parseInt(line.tokens[4].text, expected))
        co_return usage(line, "expect count PATH = N");
    const std::string path = line.tokens[2].text;
    co_return co_await runner.poll([&]() -> Result {
        long long count = 0;
        // Takes every match of the path and counts the active ones: five matches with two hidden
        // make 3. `= 0` therefore holds both when nothing matches and when all the matches are
        // inactive.
        for (auto* o : PathQuery::findAll(runner.runtime().scene(), path))
            if (o->activeInHierarchy())
                ++count;
        if (count != expected)
            return "expected " + std::to_string(expected) + " active objects at " + path + ", found "
                + std::to_string(count);
        return std::nullopt;
    });
}

ScriptTask expectUrl(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 3 || !line.tokens[2].quoted)
        co_return usage(line, "expect url \"address\"");
    // Needs the opener that records addresses, because the check reads the last one back from it.
    auto* urls = runner.runtime().recordingUrlOpener();
    if (!urls)
        co_return "expected a recording URL opener, found the system one";
    co_return co_await runner.poll([&]() -> Result {
        // Only the last address is compared, so one opened before it no longer matches. An empty
        // expected text holds as long as lastUrl() is empty.
        if (urls->lastUrl() != line.tokens[2].text)
            return "expected url " + ScriptRunner::quote(line.tokens[2].text) + ", found "
                + (urls->lastUrl().empty() ? std::string("none opened")
                                           : ScriptRunner::quote(urls->lastUrl()));
        return std::nullopt;
    });
}

ScriptTask expectLog(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 4 || line.tokens[2].text != "contains" || !line.tokens[3].quoted)
        co_return usage(line, "expect log contains \"text\"");
    co_return co_await runner.poll([&]() -> Result {
        if (!runner.runtime().log().recordedContains(line.tokens[3].text))
            return "expected a log message containing " + ScriptRunner::quote(line.tokens[3].text)
                + ", found none";
        return std::nullopt;
    });
}

// `frames 0` is valid and asks for no frames. The range check comes before the cast, so the count
// fits an int.
ScriptTask frames(ScriptRunner& runner, const ScriptLine& line)
{
    long long count = 0;
    if (line.tokens.size() != 2 || !parseInt(line.tokens[1].text, count) || count < 0 || count > kMaxFrames)
        co_return "usage: frames N (from 0 to " + std::to_string(kMaxFrames) + ")"
            + (line.tokens.size() == 2 ? ", found " + line.tokens[1].text : std::string());
    co_return co_await runner.runFrames(static_cast<int>(count));
}

ScriptTask wait(ScriptRunner& runner, const ScriptLine& line)
{
    double seconds = 0;
    if (line.tokens.size() != 2 || !parseSeconds(line.tokens[1].text, seconds))
        co_return secondsUsage("wait", line);
    // As Runtime::run: frames of 1/60 s, the last one shorter.
    constexpr double step = 1.0 / 60;
    // `wait 0.025` runs one frame of 1/60 s and one of about 0.0083 s, and `wait 0` runs none. The
    // 1e-9 absorbs rounding in the sum: after three steps of `wait 0.05`, t may fall a hair short
    // of 0.05, which would otherwise add a fourth frame of almost no length. A request to quit
    // ends the wait early without a failure.
    for (double t = 0; t + 1e-9 < seconds && !runner.runtime().quitRequested(); t += step)
        co_await runner.nextFrame(std::min(step, seconds - t));
    co_return std::nullopt;
}

Result timeout(ScriptRunner& runner, const ScriptLine& line)
{
    double seconds = 0;
    if (line.tokens.size() != 2 || !parseSeconds(line.tokens[1].text, seconds))
        return secondsUsage("timeout", line);
    // Applies from this line on. tapPoint reads the same value, so it also sets how long a tap
    // waits for a fade.
    runner.setTimeout(seconds);
    return std::nullopt;
}

// Hands a number to the scripted random source. Where the runtime uses the system's random numbers
// the line fails, since the script could not steer them.
Result randomNext(ScriptRunner& runner, const ScriptLine& line)
{
    long long value = 0;
    if (line.tokens.size() != 3 || !parseInt(line.tokens[2].text, value))
        return usage(line, "random next N");
    auto* random = runner.runtime().scriptedRandom();
    if (!random)
        return "expected scripted random numbers, found the system's";
    random->queue(static_cast<int>(value));
    return std::nullopt;
}

// Writes to the runner's output at once, without running a frame: the whole scene from its root,
// or just the object at PATH when one is given.
Result dump(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() == 1) {
        runner.out() << ScriptRunner::dump(runner.runtime().scene().root());
        return std::nullopt;
    }
    auto match = runner.object(line.tokens[1].text);
    if (!match.object)
        return "expected an object to dump, found " + match.error;
    runner.out() << ScriptRunner::dump(*match.object);
    return std::nullopt;
}

// Opens a screen as another screen would hand over to it: Open() on its View,
// or activates the object. Runs at the start of the next frame, like a tap.
ScriptTask open(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return usage(line, "open PATH");
    // Whether the object is active is not checked, since a screen that is still to be opened is
    // normally inactive.
    auto match = runner.object(line.tokens[1].text);
    if (!match.object)
        co_return "expected an object to open, found " + match.error;
    auto* object = match.object;
    // Like the posted call in press, this holds a bare pointer, so the object must still exist
    // when the next frame carries it out.
    runner.runtime().scene().post([object] {
        if (auto* view = object->component<View>())
            view->Open();
        else
            object->SetActive(true);
    });
    co_return co_await runner.runFrames(1);
}

Result screenshot(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        return usage(line, "screenshot NAME");
    // Without a hook the line passes, so the same script runs with and without screenshots.
    if (!runner.screenshotHook())
        return std::nullopt; // screenshots are taken only with --screenshot-dir
    return runner.screenshotHook()(line.tokens[1].text);
}

} // namespace

// Handlers come in two kinds. Those that return a Result finish at once and run no frame, such as
// `param` and `clock`; those that return a ScriptTask are coroutines that can let frames pass, as
// `tap` and the expectations do. The form given beside each name is separate from the usage text
// inside the handler, so a change of syntax has to be made in both.
void registerCoreCommands(ScriptRunner& runner)
{
    runner.addCommand("tap", "tap PATH", tap);
    runner.addCommand("double-tap", "double-tap PATH [FRAMES]", doubleTap);
    runner.addCommand("press-directly", "press-directly PATH", press);
    runner.addCommand("type", "type PATH \"text\"", type);
    runner.addCommand("clock", "clock DATE TIME", clock);
    runner.addCommand("param", "param NAME = VALUE", param);
    runner.addCommand("frames", "frames N", frames);
    runner.addCommand("wait", "wait SECONDS", wait);
    runner.addCommand("timeout", "timeout SECONDS", timeout);
    runner.addCommand("random next", "random next N", randomNext);
    runner.addCommand("dump", "dump [PATH]", dump);
    runner.addCommand("open", "open PATH", open);
    runner.addCommand("screenshot", "screenshot NAME", screenshot);
    runner.addCommand("expect param", "expect param NAME = VALUE", expectParam);
    runner.addCommand("expect text", "expect text PATH = \"text\"", expectText);
    runner.addCommand("expect count", "expect count PATH = N", expectCount);
    runner.addCommand("expect layout", "expect layout", expectLayout);
    runner.addCommand("expect url", "expect url \"address\"", expectUrl);
    runner.addCommand("expect log", "expect log contains \"text\"", expectLog);
    for (const char* state : { "active", "inactive", "interactable", "not-interactable" })
        runner.addCommand(
            std::string("expect ") + state, std::string("expect ") + state + " PATH", expectState);
}

} // namespace tovrin
