/*
 * Both scene references may be unset: without a configuration screen the tap does nothing and the
 * title stays open.
 */
#include "platform/screens/StockTitleView.h"

#include "platform/scene/SceneObject.h"
#include "platform/screens/Config.h"

namespace tovrin {

void StockTitleView::onOpen()
{
    if (m_downloadButton && m_downloadButton->activeSelf())
        m_downloadButton->SetActive(false);
}

void StockTitleView::OnTapConfig()
{
    if (!m_config)
        return;
    Close();
    m_config->OpenFrom(this);
}

} // namespace tovrin
