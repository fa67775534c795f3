#include "platform/screens/StockTitleView.h"

#include "platform/scene/SceneObject.h"
#include "platform/screens/Config.h"

namespace tovrin {

void StockTitleView::onOpen()
{
    if (downloadButton && downloadButton->activeSelf())
        downloadButton->SetActive(false);
}

void StockTitleView::OnTapConfig()
{
    if (!config)
        return;
    Close();
    config->OpenFrom(this);
}

} // namespace tovrin
