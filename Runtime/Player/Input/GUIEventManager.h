#pragma once
// The queue of GUI events the immediate-mode GUI and the managed event API
// take from; the player loop clears what is left once per frame.
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Player/Input/InputEvent.h"

class GUIEventManager
{
public:
    void QueueEvent(const InputEvent& event) { m_Events.push_back(event); }
    // False (and the out event untouched) when the queue is empty.
    bool PopEvent(InputEvent& event);
    void Clear() { m_Events.clear(); }
    int32_t GetEventCount() const { return static_cast<int32_t>(m_Events.size()); }
    const InputEvent& GetEvent(int32_t index) const { return m_Events[static_cast<size_t>(index)]; }
    // Keeps the order of the others; an index outside the queue removes nothing.
    void RemoveEvent(int32_t index);
    // Searching from the back; null when no event belongs to the display.
    const InputEvent* FindLastEventForDisplay(int32_t display) const;

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemInput>> m_Events;
};

// Created by the runtime-initialize list under the name "GUIEventManager";
// null before start-up and after clean-up.
GUIEventManager* GetGUIEventManager();
