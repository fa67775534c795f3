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
        .needs(&BootView::m_engine)
        .canUse(&BootView::m_log)
        .ref("startTitle", &BootView::startTitle)
        .field("waitSplash", &BootView::waitSplash)
        .ref("splash", &BootView::splash)
        .field("introPictures", &BootView::introPictures)
        .field("introSeconds", &BootView::introSeconds)
        .ref("intro", &BootView::intro)
        .field("waitBootLoading", &BootView::waitBootLoading)
        .field("minLoadingSeconds", &BootView::minLoadingSeconds)
        .ref("progress", &BootView::progress)
        .field("useLoadWait", &BootView::useLoadWait)
        .ref("title", &BootView::title)
        .ref("loadWait", &BootView::loadWait)
        .handler("OnTapIntro", &BootView::OnTapIntro);
}

void BootView::onFirstStart()
{
    if (title && title->object().activeSelf())
        title->object().SetActive(false);
    StartRoutine(boot());
}

void BootView::OnTapIntro()
{
    m_introNext = true;
}

Routine BootView::boot()
{
    if (waitSplash && splash) {
        while (!splash->finished())
            co_await NextFrame {};
    }
    Open();

    if (!introPictures.empty() && intro) {
        intro->SetActive(true);
        auto* image = intro->component<Image>();
        for (auto& picture : introPictures) {
            if (image)
                image->setPicture(picture);
            m_introNext = false;
            double shownSince = object().scene()->time();
            while (!m_introNext && object().scene()->time() - shownSince < introSeconds)
                co_await NextFrame {};
        }
        intro->SetActive(false);
    }

    if (waitBootLoading) {
        // The data set (parameters, scenarios, scene) is read before the
        // first frame, so the bar only has to be seen to fill.
        if (progress)
            progress->object().SetActive(true);
        double since = object().scene()->time();
        for (;;) {
            double done
                = minLoadingSeconds > 0 ? (object().scene()->time() - since) / minLoadingSeconds : 1.0;
            if (progress)
                progress->setValue(static_cast<float>(std::min(1.0, done)));
            if (done >= 1.0)
                break;
            co_await NextFrame {};
        }
    }

    // Close() ends this object's routines only when the fade is over, after
    // this last step.
    Close();
    if (useLoadWait && loadWait) {
        loadWait->Open();
    } else if (startTitle) {
        startTitle->Open();
    } else if (title) {
        // Without a start screen in the scene the home screen stands in.
        if (m_log)
            m_log->warning("BootView: no start screen is set; the home screen opens instead");
        title->Open();
    }
}

} // namespace tovrin::game
