/*
 * Collects a text for each object or data row that the three choice screens would miss at run
 * time. problems() finds each screen by a fixed path and hands it to the check function for that
 * screen. These functions share one Checker, which appends to the vector problems() returns, so
 * the texts come out in the order of the checks. The route selection is also compared with the
 * parameters, because its pages need both scene entries and data rows.
 */
#include "game/choice/ChoiceSceneCheck.h"

#include "game/choice/SelectChara.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tovrin::game {

namespace {

class Checker {
public:
    explicit Checker(std::vector<std::string>& out)
        : m_out(out)
    { }

    void report(const SceneObject& at, const std::string& what)
    {
        m_out.push_back("scene: " + at.path() + ": " + what);
    }

    // Follows a path of direct children; reports the first one missing.
    SceneObject* require(SceneObject* from, std::initializer_list<std::string_view> names)
    {
        // A null start gives null without a text, so the result of a failed lookup can be used as
        // the next start. If HenSelections is missing, that is reported once and the lookups below
        // it stay silent.
        SceneObject* at = from;
        for (auto name : names) {
            if (!at)
                return nullptr;
            SceneObject* next = at->Find(name);
            if (!next) {
                report(*at, "no child \"" + std::string(name) + "\" (the screen looks it up by name)");
                return nullptr;
            }
            at = next;
        }
        return at;
    }

private:
    std::vector<std::string>& m_out;
};

void checkSelections(SceneObject& screen, const ParamStore& params, Checker& check)
{
    SceneObject* hen = check.require(&screen, { "HenSelections" });
    for (auto name : { "SetumeiText", "KakeruText", "LeftButton", "RightButton" })
        check.require(hen, { name });
    for (auto name : { "SelectButton", "LeftSelectButton", "RightSelectButton" })
        check.require(hen, { name, "Text" });
    // These three paths start at the screen itself, so a missing PopUp is reported by each of
    // them.
    check.require(&screen, { "PopUp", "Text" });
    check.require(&screen, { "PopUp", "OkButton" });
    check.require(&screen, { "PopUp", "NoButton", "Text" });

    SceneObject* titles = check.require(hen, { "TitleTexts" });
    if (!titles)
        return;
    const size_t pages = titles->childCount();
    if (pages == 0) {
        check.report(*titles, "no part titles: the route selection has no page to show");
        return;
    }
    // The shortest list decides how many pages can be shown. With 5 titles and lists of 5, 4, 5
    // and 5 entries, shown ends at 4 and the valid pages are 0 to 3. A container that is missing
    // has been reported by require() and leaves the number as it is.
    size_t shown = pages;
    for (auto side : { "LeftChara", "RightChara" })
        for (auto list : { "CahraNameText", "CharaImg" })
            if (SceneObject* container = check.require(hen, { side, list })) {
                if (container->childCount() < pages)
                    check.report(*container,
                        std::to_string(container->childCount()) + " entries for " + std::to_string(pages)
                            + " part titles (one per part); only " + std::to_string(container->childCount())
                            + " pages can be shown");
                shown = std::min(shown, container->childCount());
            }

    for (size_t n = 0; n < pages; ++n) {
        if (!params.has(StoryKey::partField(static_cast<std::int32_t>(n), "Kaihou")))
            check.report(*titles,
                "page " + std::to_string(n) + " has no PartSentaku[" + std::to_string(n)
                    + "] row in the data set");
    }
    // An absent "selectHen" is accepted. The test for shown > 0 also keeps shown - 1 in the
    // message from wrapping around, as the type is unsigned.
    if (params.has("selectHen") && shown > 0) {
        const std::int32_t selectHen = params.GetInt("selectHen");
        if (selectHen < 0 || selectHen >= static_cast<std::int32_t>(shown))
            check.report(screen,
                "selectHen " + std::to_string(selectHen) + " is not a page (0 to " + std::to_string(shown - 1)
                    + ")");
    }
    // Selections::HenSelectOff() clears the marks of parts 0 to HenCount - 1. With 4 pages and a
    // HenCount of 3, part 3 would keep its mark after another part is chosen. A larger HenCount is
    // accepted.
    if (params.has("HenCount") && params.GetInt("HenCount") < static_cast<std::int32_t>(pages))
        check.report(screen,
            "HenCount " + std::to_string(params.GetInt("HenCount")) + " is less than the "
                + std::to_string(pages) + " pages: a later part's chosen mark would not be cleared");
}

void checkStorySiren(SceneObject& screen, Checker& check)
{
    check.require(&screen, { "StorySirenTitle", "Text" });
    check.require(&screen, { "Detail", "SetumeiText" });
    for (auto name : { "NomalButton", "HappyButton" })
        check.require(&screen, { "Detail", "Ending", "Buttons", name, "Text" });
    for (auto name : { "TitleText", "SetumeiText", "YesButton", "NoButton" })
        check.require(&screen, { "Detail", "Ending", "PopUp", name });
}

// The god objects come from the component's charaObject list and not from a path below the screen.
// Without the component only the two arrows can be checked.
void checkSelectChara(SceneObject& screen, Checker& check)
{
    check.require(&screen, { "LeftCharaButton" });
    check.require(&screen, { "RightCharaButton" });
    auto* behaviour = screen.component<SelectChara>();
    if (!behaviour)
        return;
    if (behaviour->charaObject().empty())
        check.report(screen, "no god objects (reference charaObject)");
    for (auto* god : behaviour->charaObject()) {
        if (!god)
            continue;
        check.require(god, { "StartButton", "Text" });
        check.require(god, { "SetumeiButton" });
        for (auto name : { "CloseButton", "YesButton", "NoButton", "Text" })
            check.require(god, { "Setumei", name });
    }
}

} // namespace

std::vector<std::string> ChoiceSceneCheck::problems(const Scene& scene, const ParamStore& params)
{
    std::vector<std::string> out;
    // The checker keeps a reference to out, so out has to be declared first and outlive it.
    Checker check(out);
    if (auto* screen = scene.findPath("/Canvas/Selections"))
        checkSelections(*screen, params, check);
    if (auto* screen = scene.findPath("/Canvas/StorySiren"))
        checkStorySiren(*screen, check);
    if (auto* screen = scene.findPath("/Canvas/SelectChara"))
        checkSelectChara(*screen, check);
    return out;
}

} // namespace tovrin::game
