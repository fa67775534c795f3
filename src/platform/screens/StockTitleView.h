#pragma once
// The runtime's title view: the base of the game's home screen. It holds the
// runtime screens a title screen may lead to and their stock taps; the game
// derives its home screen from it and adds its own fields and taps.

#include "platform/scene/View.h"

namespace tovrin {

class BehaviourRegistry;
class Config;
class SceneObject;

class StockTitleView : public View {
public:
    // Registers the stock references and taps on a derived type's definition.
    template <class T, class Definition> static void registerStock(Definition& definition)
    {
        definition.ref("config", static_cast<Config * T::*>(&StockTitleView::m_config))
            .ref("downloadButton", static_cast<SceneObject * T::*>(&StockTitleView::m_downloadButton))
            .handler("OnTapConfig", static_cast<void (T::*)()>(&StockTitleView::OnTapConfig));
    }

    // Closes the title view and opens the configuration screen, which comes
    // back here when it is closed.
    virtual void OnTapConfig();

protected:
    // Hides the download button; a derived open hook calls this first.
    void onOpen() override;

private:
    // The configuration screen.
    Config* m_config = nullptr;
    // A button that leads to the download screen; hidden when the title opens.
    SceneObject* m_downloadButton = nullptr;
};

} // namespace tovrin
