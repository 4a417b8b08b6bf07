// The animator's frame recorder.
#include "Modules/Animation/Animator/AvatarPlayback.h"

#include <cstring>

#include "Modules/Animation/Controller/ControllerMemoryImage.h"
#include "Runtime/Core/Log/LogMessage.h"

using namespace motivra;

AvatarPlayback::AvatarPlayback(MemoryLabel label) : m_Frames(label), m_Allocator(label) {}

// Frames hold raw pointers and have no destructor of their own, so the copies must be freed here
// while the allocator member still exists.
AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

// Both copies came from m_Allocator and go back to it. Resetting the slot to null pointers keeps a
// later Clear or overwrite from freeing them a second time.
void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.avatarMemory != nullptr)
        m_Allocator.Deallocate(frame.avatarMemory);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    frame = Frame();
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
    m_FirstFrame = m_LastFrame = m_CurrentFrame = -1;
}

void AvatarPlayback::SetFrameCapacity(int32_t capacity)
{
    // Old frames go first because their slots and indices mean nothing under another capacity.
    Clear();
    m_FrameCapacity = capacity;
    // A ring keeps all its slots from the start.
    if (capacity > 0)
        m_Frames.resize_initialized(size_t(capacity), Frame());
}

// With a capacity of 3 the indices run 0, 1, 2, 0; from -1 both modes step to 0, which is how the
// first recording finds its slot.
int32_t AvatarPlayback::Next(int32_t index) const
{
    return m_FrameCapacity > 0 ? (index + 1) % m_FrameCapacity : index + 1;
}

void AvatarPlayback::RecordFrame(const AvatarMemory& avatar, const ControllerMemory* controller, float deltaTime)
{
    if (m_FrameCapacity == kNoFrameBuffer)
    {
        LogMessage("Could not record Animator. Frame allocation has failed.", 0, "", __LINE__, kLogModeWarning, 0);
        return;
    }
    Frame frame;
    // The time must be read before m_CurrentFrame advances. The first frame gets 0 and its own
    // delta is ignored; deltas of 0.1 then give 0, 0.1, 0.2.
    frame.time = m_FirstFrame != -1 && m_CurrentFrame != -1 ? m_Frames[size_t(m_CurrentFrame)].time + deltaTime : 0.0f;
    size_t size = 0;
    frame.avatarMemory = CopyAvatarMemory(avatar, m_Allocator, size);
    if (controller != nullptr)
        frame.controllerMemory = CopyControllerMemory(*controller, m_Allocator, size);

    m_CurrentFrame = Next(m_CurrentFrame);
    // In a full ring the oldest frame is overwritten.
    if (m_FirstFrame == m_CurrentFrame || m_FirstFrame == -1)
        m_FirstFrame = Next(m_FirstFrame);
    m_LastFrame = m_CurrentFrame;
    if (m_FrameCapacity > 0)
    {
        // An unused ring slot holds null pointers, so freeing it does nothing. With a capacity of
        // 1 this is the very slot the time was read from, so it is freed after that read.
        Frame& slot = m_Frames[size_t(m_CurrentFrame)];
        FreeFrame(slot);
        slot = frame;
    }
    else
        m_Frames.push_back(frame);
}

// Picks the last frame whose time is not after the requested one, or the oldest frame if all are
// later. With times 0, 0.1 and 0.2, a request for 0.15 stops at 0.2 and plays 0.1. The memories
// stay owned by the recorder and last until their frame is overwritten or cleared.
float AvatarPlayback::PlayFrame(float time, AvatarMemory*& avatar, ControllerMemory*& controller)
{
    avatar = nullptr;
    controller = nullptr;
    if (m_FirstFrame == -1)
        return 0.0f;
    int32_t chosen = m_LastFrame;
    int32_t previous = -1;
    for (int32_t i = m_FirstFrame;; i = Next(i))
    {
        if (m_Frames[size_t(i)].time > time)
        {
            chosen = previous == -1 ? i : previous;
            break;
        }
        previous = i;
        // The end test follows the visit, so the last frame is examined too and a wrapped ring is
        // walked exactly once.
        if (i == m_LastFrame)
            break;
    }
    m_CurrentFrame = chosen;
    Frame& frame = m_Frames[size_t(chosen)];
    avatar = frame.avatarMemory;
    controller = frame.controllerMemory;
    // The controller playable restarts its machines from the recorded states.
    if (controller != nullptr)
        for (uint32_t m = 0; m < controller->m_StateMachineCount; ++m)
            if (StateMachineMemory* machine = controller->m_StateMachineMemory[m].Get())
                machine->m_ResetPlayableGraph = true;
    return frame.time;
}

float AvatarPlayback::GetCurrentFrameTime() const
{
    return m_CurrentFrame == -1 ? -1.0f : m_Frames[size_t(m_CurrentFrame)].time;
}

float AvatarPlayback::GetLastFrameTime() const
{
    // Clear sets both indices to -1, and -1 is then the answer, which no recorded first frame has,
    // as its time is 0.
    return m_CurrentFrame == -1 || m_LastFrame == -1 ? -1.0f : m_Frames[size_t(m_LastFrame)].time;
}
