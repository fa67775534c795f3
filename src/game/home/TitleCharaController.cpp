/*
 * On activation, passes the scene's picture list and text to the two behaviours beside it, which
 * do the work. They are looked up anew each time, and if either is missing neither runs.
 */
#include "game/home/TitleCharaController.h"

#include "game/home/TitleChara.h"
#include "game/home/TitleCharaTalk.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void TitleCharaController::registerType(BehaviourRegistry& registry)
{
    registry.define<TitleCharaController>("TitleCharaController")
        .needs(&TitleCharaController::m_log)

        .ref("charaObject", &TitleCharaController::m_charaObject)
        .ref("talk", &TitleCharaController::m_talk);
}

void TitleCharaController::onActivate()
{
    auto* picture = object().component<TitleChara>();
    auto* lines = object().component<TitleCharaTalk>();
    if (!picture || !lines) {
        m_log->error("TitleCharaController: " + object().path()
            + " needs TitleChara and TitleCharaTalk on the same object");
        return;
    }
    // The picture must come first: on route 0 CharaImage writes "chara_id_kyotuu" and CharaTalks
    // reads it, so swapped calls would use the previous draw.
    picture->CharaImage(m_charaObject);
    lines->CharaTalks(m_talk);
}

} // namespace tovrin::game
