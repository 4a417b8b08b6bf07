#pragma once
// Where a Metal display's presented frames go: the newest completed frame is kept (read back by
// tests and screenshots of a headless run) and, when the display has a window, shown in it through
// an SDL texture. Frames complete on the GPU timeline; they are shown on the presenting thread.
#include <cstdint>
#include <mutex>
#include <vector>

class MTLTexture;

struct MetalDisplayFrame
{
    uint32_t width = 0, height = 0;
    uint32_t pixelFormat = 0; // the drawable's Metal pixel format
    size_t bytesPerRow = 0;
    std::vector<uint8_t> bytes;
};

class MetalDisplayOutput
{
public:
    MetalDisplayOutput() = default;
    ~MetalDisplayOutput();
    MetalDisplayOutput(const MetalDisplayOutput&) = delete;
    MetalDisplayOutput& operator=(const MetalDisplayOutput&) = delete;

    // The SDL window frames are shown in; null keeps them only.
    void SetWindow(void* window);
    // A presented drawable's texture once its command buffer completed.
    void FrameCompleted(const MTLTexture& texture);
    // Shows the newest completed frame not yet shown; false when there is none or no window.
    bool ShowLatest();
    // The newest completed frame; false before the first.
    bool ReadLastFrame(MetalDisplayFrame& frame) const;
    int32_t CompletedFrames() const;
    // What the window's renderer last drew, read back through it (BGRA rows, top first); false
    // without a window shown into.
    bool ReadWindowPixels(std::vector<uint8_t>& bgra, int& width, int& height) const;
    int32_t ShownFrames() const { return m_Shown; }

private:
    void ReleaseWindowObjects();

    mutable std::mutex m_Mutex;
    MetalDisplayFrame m_Frame;
    int32_t m_Completed = 0;
    int32_t m_LastShown = 0;
    int32_t m_Shown = 0;
    void* m_Window = nullptr;
    void* m_Renderer = nullptr;
    void* m_Texture = nullptr;
    uint32_t m_TextureW = 0, m_TextureH = 0;
    bool m_OwnsRenderer = false;
};
