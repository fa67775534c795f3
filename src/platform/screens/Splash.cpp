/*
 * Starts a timed routine on activation that closes the view; a tap reaches the same finish(),
 * whose flag lets only the first of the two close it.
 */
#include "platform/screens/Splash.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void Splash::registerType(BehaviourRegistry& registry)
{
    registry.define<Splash>("Splash")
        .field("seconds", &Splash::m_seconds)
        .handler("OnTapSkip", &Splash::OnTapSkip);
}

void Splash::onActivate()
{
    if (!m_finished)
        StartRoutine(show());
}

Routine Splash::show()
{
    co_await Seconds { m_seconds };
    finish();
}

void Splash::OnTapSkip()
{
    finish();
}

void Splash::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Close();
}

} // namespace tovrin
