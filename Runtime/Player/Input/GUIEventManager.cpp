// The GUI event queue and its process-wide instance.
#include "Runtime/Player/Input/GUIEventManager.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

// Hands queued events out oldest first, while the display search starts at the newest. All of it
// works on one process-wide queue, held by a runtime static and reached through the getter at the
// end.
bool GUIEventManager::PopEvent(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(int32_t index)
{
    if (index >= 0 && index < GetEventCount())
        m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::FindLastEventForDisplay(int32_t display) const
{
    // The result points into the queue itself, so popping that event or calling RemoveEvent or
    // Clear can leave it dangling.
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
        if (it->displayIndex == display)
            return &*it;
    return nullptr;
}

static RuntimeStatic<GUIEventManager> s_GUIEventManager("Input", "GUIEventManager",
                                                        RuntimeStaticBase::kCreateAtInitialize, 0, kMemInput);

GUIEventManager* GetGUIEventManager()
{
    return s_GUIEventManager.Get();
}
