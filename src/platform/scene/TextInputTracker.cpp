/*
 * Compares the scene's edited field with the last one seen and reports only the differences.
 */
#include "platform/scene/TextInputTracker.h"

#include "platform/scene/Scene.h"

namespace tovrin {

TextInputChange TextInputTracker::update(const Scene& scene, std::optional<Rect> caret)
{
    TextInputChange change;
    const InputField* field = scene.editingField();
    bool sameEdit = field == m_field && &scene == m_scene;
    if (!sameEdit) {
        change.stop = m_field != nullptr;
        change.start = field != nullptr;
        m_field = field;
        m_scene = &scene;
        // Forgotten so that the new edit reports its caret even at the old position.
        m_caret.reset();
    }
    if (m_field && caret && caret != m_caret) {
        m_caret = caret;
        change.caret = caret;
    }
    return change;
}

} // namespace tovrin
