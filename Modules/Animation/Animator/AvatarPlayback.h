#pragma once
// An animator's recorder: frame by frame a copy of its avatar memory and a relocatable image of its
// controller memory with the frame's time, kept in a ring when a capacity is set, and the frame to
// replay for a given time. The animator never leaves normal playback, so in the player it stays
// empty; the operations are complete for the modes that would use them.
#include <cstdint>

#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AvatarPlayback
{
public:
    struct Frame
    {
        motivra::AvatarMemory* avatarMemory = nullptr;
        motivra::ControllerMemory* controllerMemory = nullptr;
        float time = 0.0f;
    };
    // What a capacity of -1 means: no frame buffer, recording is refused.
    static constexpr int32_t kNoFrameBuffer = -1;

    explicit AvatarPlayback(MemoryLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Positive: a ring of that many frames; 0 or less (but -1): frames appended without bound.
    // Frames recorded before are dropped.
    void SetFrameCapacity(int32_t capacity);
    int32_t GetFrameCapacity() const { return m_FrameCapacity; }

    void RecordFrame(const motivra::AvatarMemory& avatar, const motivra::ControllerMemory* controller, float deltaTime);
    // The chosen frame's time; its memories (null when nothing was recorded). The handed-out
    // controller memory has every machine's graph reset flag set.
    float PlayFrame(float time, motivra::AvatarMemory*& avatar, motivra::ControllerMemory*& controller);
    float GetCurrentFrameTime() const;
    float GetLastFrameTime() const;

    int32_t GetFirstFrame() const { return m_FirstFrame; }
    int32_t GetLastFrame() const { return m_LastFrame; }
    int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    const dynamic_array<Frame>& GetFrames() const { return m_Frames; }

private:
    int32_t Next(int32_t index) const;
    void FreeFrame(Frame& frame);
    void Clear();

    dynamic_array<Frame> m_Frames;
    int32_t m_FrameCapacity = kNoFrameBuffer;
    int32_t m_FirstFrame = -1;
    int32_t m_LastFrame = -1;
    int32_t m_CurrentFrame = -1;
    motivra::memory::MotivraAllocator m_Allocator;
};
