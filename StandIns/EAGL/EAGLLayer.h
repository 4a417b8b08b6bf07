#pragma once
// The layer a display's context draws into. Its drawable is a plain colour renderbuffer of the layer's
// size; presenting it keeps the frame in memory (RGBA rows, bottom row first) for read-back, which is
// all a machine without a window system can show.
#include <cstdint>
#include <vector>

class EAGLLayer
{
public:
    EAGLLayer(int width, int height) : m_Width(width), m_Height(height) {}

    void SetDrawableSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // The drawable properties the platform's layer takes.
    bool opaque = false;
    bool retainedBacking = false;

    // The frame last presented, empty before the first one.
    const std::vector<uint8_t>& GetLastFrame() const { return m_LastFrame; }
    int GetLastFrameWidth() const { return m_LastFrameWidth; }
    int GetLastFrameHeight() const { return m_LastFrameHeight; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }

private:
    friend class EAGLContext;
    int m_Width, m_Height;
    std::vector<uint8_t> m_LastFrame;
    int m_LastFrameWidth = 0, m_LastFrameHeight = 0;
    int m_PresentedFrames = 0;
};
