// The walk of a state's event cursor along the clip's events over one advance of its time.
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/AnimationState.h"

namespace
{
AnimationEventDispatcher s_Dispatcher = nullptr;

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace

void SetAnimationEventDispatcher(AnimationEventDispatcher dispatcher)
{
    s_Dispatcher = dispatcher;
}

bool AnimationState::FireEvents(bool forward, Animation* owner, bool reversed, float limit, float referenceWrappedTime,
                                double referenceRunningTime)
{
    if (m_Clip == nullptr)
        return true;
    dynamic_array<AnimationEvent>& events = m_Clip->m_Events;
    const int32_t count = int32_t(events.size());
    // A must-seek cursor is placed afresh: on the first event at or after the wrapped time going
    // forward, on the last at or before it going backward. With events at 0.2 and 0.5 and a
    // wrapped time of 0.3 that is index 1 or 0. The scan relies on the events being in time order.
    if (GetCursor() == kCursorMustSeek)
    {
        int32_t found = -1;
        if (forward)
        {
            for (int32_t i = 0; i < count && found < 0; ++i)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int32_t i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetCursor(kCursorValid);
        }
        else
            SetCursor(kCursorSeekFoundNothing);
    }
    if (m_EventIndex < 0)
        return true;

    const int entrySign = Sign(m_SyncedSpeed);
    const float entryWrapped = m_WrappedTime;
    const int32_t step = forward ? 1 : -1;
    for (;;)
    {
        // A handler may have changed the clip's events; the count is read again each time.
        if (m_Clip == nullptr || m_EventIndex >= int32_t(m_Clip->m_Events.size()))
            return true;
        AnimationEvent& event = m_Clip->m_Events[m_EventIndex];
        const float t = event.time;
        // An event exactly at the limit still fires; the first one beyond it ends the walk, with
        // the cursor left on it for the next call.
        if ((forward && t > limit) || (!forward && t < limit))
            return true;
        if (s_Dispatcher != nullptr)
            s_Dispatcher(event, owner, this);
        // The seek above has replaced must-seek, so finding it here means the handler set it.
        if (GetCursor() != kCursorMustSeek)
        {
            m_EventIndex += step;
            if (m_EventIndex < 0)
                return true;
            continue;
        }
        if (Sign(m_SyncedSpeed) == entrySign || m_WrappedTime != entryWrapped)
            return false;
        // Only the direction changed: resume from this event without firing it again.
        const double offset = double(t) - referenceWrappedTime;
        // With a reference of 0.2 wrapped and 3.2 running, an event at 0.5 gives 3.5, or 2.9 when
        // the wrapped time runs against the running time.
        m_Time = (reversed ? -offset : offset) + referenceRunningTime;
        m_WrappedTime = t;
        if (m_SyncedSpeed == 0.0f)
            SetCursor(kCursorStoppedOnEvent);
        else
        {
            // step still holds the old direction, so undoing it moves past the event just fired,
            // from index 2 to 1 after forward play.
            m_EventIndex -= step;
            SetCursor(kCursorValid);
        }
        return false;
    }
}
