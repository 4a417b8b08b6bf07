#pragma once
// The device's per-frame vertex and index memory. Backends derive from it; the
// device core only creates it lazily and tells it when a frame ends.
#include <cstdint>

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    virtual void EndFrame(uint32_t frameIndex) { m_LastEndedFrame = frameIndex; }
    uint32_t GetLastEndedFrame() const { return m_LastEndedFrame; }

private:
    uint32_t m_LastEndedFrame = 0;
};
