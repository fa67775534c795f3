#include "game/onboarding/Tutorial.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace tovrin::game {

void Tutorial::registerType(BehaviourRegistry& registry)
{
    registry.define<Tutorial>("Tutorial")
        .needs(&Tutorial::m_engine)
        .canUse(&Tutorial::m_log)
        .ref("tutorial", &Tutorial::m_tutorial)
        .ref("title", &Tutorial::m_title)
        .ref("headerUnMask", &Tutorial::m_headerUnMask)
        .ref("headerMask", &Tutorial::m_headerMask)
        .ref("footerUnMask", &Tutorial::m_footerUnMask)
        .ref("footerMask", &Tutorial::m_footerMask)
        .ref("storyButton", &Tutorial::m_storyButton)
        .ref("loginTicket", &Tutorial::m_loginTicket)
        .ref("advertButton", &Tutorial::m_advertButton)
        .ref("headerTicket", &Tutorial::m_headerTicket)
        .handler("TapGamen", &Tutorial::TapGamen)
        .handler("TapSkip", &Tutorial::TapSkip);
}

void Tutorial::onFirstStart()
{
    auto find = [this](SceneObject* parent, const char* name) {
        SceneObject* child = parent ? parent->Find(name) : nullptr;
        if (!child)
            m_log->error(std::string("Tutorial: no object ") + name + " in "
                + (parent ? parent->path() : std::string("(missing parent)")));
        return child;
    };
    m_tutorialMask = find(&object(), "TutorialMask");
    // A cut-out is a window of the dimming layer it lies in, so the scene
    // keeps it inside that layer; an own child works as well.
    m_tutorialUnMask = object().Find("TutorialUnMask");
    if (!m_tutorialUnMask)
        m_tutorialUnMask = find(m_tutorialMask, "TutorialUnMask");
    m_characterLeft = find(&object(), "CharacterLeft");
    m_textFrameLeft = find(&object(), "TutorialLeftImage");
    m_textLeft = find(m_textFrameLeft, "TutorialText");
    m_characterRight = find(&object(), "CharacterRight");
    m_textFrameRight = find(&object(), "TutorialRightImage");
    m_textRight = find(m_textFrameRight, "TutorialText");
    m_gamenTapButton = find(&object(), "GameButton");
    if (auto* button = m_gamenTapButton ? m_gamenTapButton->component<Button>() : nullptr)
        button->onClick.AddListener([this] { TapGamen(); });
    m_skipButton = find(&object(), "SkipButton");
    if (auto* button = m_skipButton ? m_skipButton->component<Button>() : nullptr)
        button->onClick.AddListener([this] { TapSkip(); });
    Show();
}

void Tutorial::onActivate()
{
    // The first activation comes before the first start, with the counter at 0.
    if (m_tap != 0)
        Show();
}

void Tutorial::show(SceneObject* object, bool on)
{
    if (object)
        object->SetActive(on);
}

void Tutorial::setLeftText(std::string text)
{
    if (auto* t = m_textLeft ? m_textLeft->component<Text>() : nullptr)
        t->setText(std::move(text));
}

void Tutorial::setRightText(std::string text)
{
    if (auto* t = m_textRight ? m_textRight->component<Text>() : nullptr)
        t->setText(std::move(text));
}

void Tutorial::leftSpeaks()
{
    show(m_textFrameLeft, true);
    show(m_textFrameRight, false);
}

void Tutorial::rightSpeaks()
{
    show(m_textFrameLeft, false);
    show(m_characterRight, true);
    show(m_textFrameRight, true);
}

void Tutorial::setPsition(SceneObject* target, float x, float y)
{
    if (target)
        target->setWorldPosition({ x / 100, y / 100, 0 });
}

void Tutorial::setSize(SceneObject* target, float width, float height)
{
    if (target)
        target->setSize({ width, height });
}

void Tutorial::frame(SceneObject* cutOut, const std::vector<SceneObject*>& targets, FixedFrame fixed)
{
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (auto* target : targets) {
        if (!target)
            continue;
        Rect r = target->worldRect();
        left = any ? std::min(left, r.left()) : r.left();
        right = any ? std::max(right, r.right()) : r.right();
        bottom = any ? std::min(bottom, r.bottom()) : r.bottom();
        top = any ? std::max(top, r.top()) : r.top();
        any = true;
    }
    if (!any) {
        setPsition(cutOut, fixed.x, fixed.y);
        setSize(cutOut, fixed.width, fixed.height);
        return;
    }
    setPsition(cutOut, (left + right) / 2, (bottom + top) / 2);
    setSize(cutOut, right - left + 2 * kFrameMargin, top - bottom + 2 * kFrameMargin);
}

void Tutorial::Show()
{
    if (m_title && !m_title->object().activeSelf())
        m_title->Open();
    m_tap = 0;
    show(m_tutorialUnMask, false);
    show(m_tutorialMask, true);
    show(m_characterLeft, true);
    setLeftText("操作について簡単に\n説明をしますね。\n画面をタップして\n進めてください！");
    show(m_textFrameLeft, true);
    show(m_characterRight, false);
    show(m_textFrameRight, false);
    show(m_gamenTapButton, true);
    show(m_skipButton, false);
    show(m_headerUnMask, false);
    show(m_headerMask, true);
    show(m_footerUnMask, false);
    show(m_footerMask, true);
}

void Tutorial::TapSkip()
{
    m_tap = 23;
    TapGamen();
}

void Tutorial::TapGamen()
{
    std::int32_t number = m_tap;
    ++m_tap;
    step(number);
}

void Tutorial::step(std::int32_t number)
{
    switch (number) {
    case 0:
        show(m_tutorialUnMask, true);
        frame(m_tutorialUnMask, m_storyButton, { 111.6f, -486.6f, 675.8f, 153.5f });
        show(m_skipButton, true);
        setLeftText("物語を進めるには\nこの「昔話へ」ボタン\nをタップしてください。");
        break;
    case 1:
        setLeftText("物語を１話進めるには\nチケットが１枚必要です。");
        break;
    case 2:
        if (m_engine->params().GetBool("tutorialFlag"))
            setLeftText("ここにシナリオを読むためのチケットが５枚あります。\nログインチケットと\n呼びます。");
        else
            setLeftText("説明は初回ではないのでチケットの回復はありません");
        break;
    case 3:
        setLeftText("ログインチケットは\n毎朝５時以降の\nログイン（当日初回）時に\n最大５枚回復されます。");
        break;
    case 4:
        frame(m_tutorialUnMask, m_loginTicket, { 317.9f, -486.6f, 263.2f, 153.5f });
        setLeftText("ここにあなたが持っている\nログインチケットの枚数が\n表示されています。");
        break;
    case 5:
        setLeftText("ログインチケットは\n最大で１日５枚までしか\n貰えないので\n大切に使いましょうね。");
        break;
    case 6:
        rightSpeaks();
        setRightText("毎日ログインしても５話しか見れないって事！？");
        show(m_tutorialUnMask, false);
        break;
    case 7:
        setRightText(
            "もっと見たけりゃ課金しろって事だよね？\nじゃあいいや！\n勿体ないから他の事するね！\n<size=30>"
            "ってかチケット、お札じゃね？</size>");
        break;
    case 8:
        leftSpeaks();
        setLeftText("ちょっと待って！\nこのゲームに課金機能は\n実装されていませんよ！\n<size=30>"
                    "そこは気にしないでください。</size>");
        break;
    case 9:
        rightSpeaks();
        setRightText("そうなの？\nじゃあどうやって\n運営してるの？\nお金持ちが作ってるの？");
        break;
    case 10:
        leftSpeaks();
        setLeftText("\nど貧乏が開発してますよ\n哀れなほど");
        break;
    case 11:
        rightSpeaks();
        setRightText("\n\nそうなんだ……");
        break;
    case 12:
        leftSpeaks();
        setLeftText("それはおいといて……\n運営の秘密は簡単です\n開発資金を広告で\nまかなっているんです！");
        break;
    case 13:
        rightSpeaks();
        setRightText("\n\n広告で？");
        break;
    case 14:
        leftSpeaks();
        setLeftText("そう！\nログインチケット以外の\n全てのアイテムは\n広告を見ることで\n手に入ります！");
        break;
    case 15:
        show(m_characterRight, false);
        show(m_tutorialUnMask, true);
        frame(m_tutorialUnMask, m_advertButton, { 267.7f, -261.4f, 364.5f, 102.8f });
        setLeftText("このボタンを押して\n欲しいアイテムを\n選択すると～３０秒の広告が再生されます。");
        break;
    case 16:
        setLeftText("広告を全て見終えるとアイテムが付与されますよ。\n運営にもやる気が\n付与されるので\n沢山見"
                    "てくださいね！");
        break;
    case 17:
        setLeftText("一度広告を見ると、\nその後３０分は広告が\n表示できなくなります。\n気をつけてください");
        break;
    case 18:
        setLeftText("広告を見て\n取得したチケットは\nここに表示されます");
        show(m_tutorialUnMask, false);
        show(m_headerUnMask, true);
        frame(m_headerUnMask, m_headerTicket, { 235.0f, 617.6f, 320.6f, 50.4f });
        break;
    case 19:
    case 21:
        show(m_textFrameLeft, false);
        show(m_headerUnMask, false);
        show(m_characterRight, true);
        show(m_textFrameRight, true);
        setRightText(number == 19 ? "\n\n広告ばっかり見せられるね！"
                                  : "\nまぁ、僕の話も追加してほしいし仕方ないよね！");
        break;
    case 20:
        leftSpeaks();
        setLeftText("\n完全無料を実現するためには仕方なかったんです……\nお金をとるのも\n気が引けますし");
        break;
    case 22:
        leftSpeaks();
        setLeftText("\nすみませんが\nご協力をお願いします。");
        break;
    case 23:
        leftSpeaks();
        setLeftText("以上で説明は終了です\n楽しんでいただければ\n僕は嬉しいです！");
        break;
    case kLastStep: {
        if (m_tutorial)
            m_tutorial->Close();
        show(m_headerUnMask, false);
        show(m_headerMask, false);
        show(m_footerMask, false);
        auto& params = m_engine->params();
        params.SetParam("new", false);
        params.SetParam("tutorialFlag", false);
        break;
    }
    default:
        break; // taps past the end change nothing
    }
}

} // namespace tovrin::game
