/*
 * Runs the start sequence as a single routine, boot(), that gives control back at each NextFrame
 * and so spreads its waits over many frames. The stages are splash, intro pictures, progress bar
 * and hand-over to the next screen; each of the first three can be skipped by its setting or a
 * missing object. The only input from outside is a tap, which OnTapIntro() passes to the waiting
 * routine through m_introNext.
 */
#include "game/home/BootView.h"

#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Slider.h"
#include "platform/screens/Splash.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace tovrin::game {

void BootView::registerType(BehaviourRegistry& registry)
{
    registry.define<BootView>("BootView")
        .needs(&BootView::m_engine, &BootView::m_log)

        .ref("startTitle", &BootView::m_startTitle)
        .field("waitSplash", &BootView::m_waitSplash)
        .ref("splash", &BootView::m_splash)
        .field("introPictures", &BootView::m_introPictures)
        .field("introSeconds", &BootView::m_introSeconds)
        .ref("intro", &BootView::m_intro)
        .field("waitBootLoading", &BootView::m_waitBootLoading)
        .field("minLoadingSeconds", &BootView::m_minLoadingSeconds)
        .ref("progress", &BootView::m_progress)
        .field("useLoadWait", &BootView::m_useLoadWait)
        .ref("title", &BootView::m_title)
        .ref("loadWait", &BootView::m_loadWait)
        .handler("OnTapIntro", &BootView::OnTapIntro);
}

void BootView::onFirstStart()
{
    // The home screen may be active in the scene from the start and would otherwise show during
    // the boot.
    if (m_title && m_title->object().activeSelf())
        m_title->object().SetActive(false);
    StartRoutine(boot());
}

void BootView::OnTapIntro()
{
    m_introNext = true;
}

Routine BootView::boot()
{
    if (m_waitSplash && m_splash) {
        while (!m_splash->finished())
            co_await NextFrame {};
    }
    Open();

    if (!m_introPictures.empty() && m_intro) {
        m_intro->SetActive(true);
        auto* image = m_intro->component<Image>();
        for (auto& picture : m_introPictures) {
            if (image)
                image->setPicture(picture);
            // Cleared for each picture, so a tap made earlier does not skip this one. The picture
            // then stays until a tap or until introSeconds have passed, whichever comes first.
            m_introNext = false;
            double shownSince = object().scene()->time();
            while (!m_introNext && object().scene()->time() - shownSince < m_introSeconds)
                co_await NextFrame {};
        }
        m_intro->SetActive(false);
    }

    if (m_waitBootLoading) {
        // The data set (parameters, scenarios, scene) is read before the
        // first frame, so the bar only has to be seen to fill.
        if (m_progress)
            m_progress->object().SetActive(true);
        double since = object().scene()->time();
        for (;;) {
            // With a minimum of 0.4 s, 0.1 s gives 0.25 and 0.4 s or more ends the loop. A minimum
            // of zero or less counts as done at once, which also avoids dividing by zero.
            double done
                = m_minLoadingSeconds > 0 ? (object().scene()->time() - since) / m_minLoadingSeconds : 1.0;
            if (m_progress)
                m_progress->setValue(static_cast<float>(std::min(1.0, done)));
            // Tested only after the bar is set, so the bar reaches its full value before the loop
            // ends, even if that is on the first pass.
            if (done >= 1.0)
                break;
            co_await NextFrame {};
        }
    }

    // Close() ends this object's routines only when the fade is over, after
    // this last step.
    Close();
    // The first screen that applies wins: the download wait if it is switched on and set, then the
    // start screen, then the home screen.
    if (m_useLoadWait && m_loadWait) {
        m_loadWait->Open();
    } else if (m_startTitle) {
        m_startTitle->Open();
    } else if (m_title) {
        // Without a start screen in the scene the home screen stands in.
        m_log->warning("BootView: no start screen is set; the home screen opens instead");
        m_title->Open();
    }
}

} // namespace tovrin::game
