// Frames of a Metal display kept in memory and shown in the display's window.
#include "Classes/Orvix/MetalDisplayOutput.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/Metal/MTLResources.h"

// Keeps a copy of the newest completed Metal frame and draws it into an SDL window on request.
// FrameCompleted overwrites the one stored frame and raises a counter; ShowLatest compares that
// counter with the one it last handled, so frames that arrive between two calls are skipped, not
// queued. The mutex guards the stored frame and the counters between completion and display. The
// renderer and texture are made lazily by ShowLatest and last until the window changes or the
// object is destroyed.
MetalDisplayOutput::~MetalDisplayOutput()
{
    ReleaseWindowObjects();
}

// The texture goes before the renderer because SDL frees a renderer's textures along with it,
// which would leave m_Texture dangling. A renderer found already attached to the window is left
// alone.
void MetalDisplayOutput::ReleaseWindowObjects()
{
    if (m_Texture != nullptr)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(m_Texture));
    if (m_Renderer != nullptr && m_OwnsRenderer)
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(m_Renderer));
    m_Texture = m_Renderer = nullptr;
    m_OwnsRenderer = false;
    m_TextureW = m_TextureH = 0;
}

void MetalDisplayOutput::SetWindow(void* window)
{
    // Setting the same window again keeps its renderer and texture.
    if (window == m_Window)
        return;
    ReleaseWindowObjects();
    m_Window = window;
}

void MetalDisplayOutput::FrameCompleted(const MTLTexture& texture)
{
    const size_t rowBytes = texture.RowBytes(0);
    const size_t size = rowBytes * texture.height();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Frame.width = uint32_t(texture.width());
    m_Frame.height = uint32_t(texture.height());
    m_Frame.pixelFormat = uint32_t(texture.pixelFormat());
    m_Frame.bytesPerRow = rowBytes;
    // The copy includes any row padding: 50 rows of 512 bytes take 25600 bytes even if the pixels
    // fill only 400 of each row.
    m_Frame.bytes.resize(size);
    // The compositor's side of the drawable: its memory, not a CPU read-back.
    std::memcpy(m_Frame.bytes.data(), texture.ImageBytes(0, 0), size);
    ++m_Completed;
}

bool MetalDisplayOutput::ShowLatest()
{
    if (m_Window == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // If the counter went from 4 to 7 since the last call, only the seventh frame is drawn and
    // m_Shown rises by one.
    if (m_Completed == m_LastShown || m_Frame.bytes.empty())
        return false;
    // Only the 8-bit BGRA drawables have an SDL texture format.
    if (m_Frame.pixelFormat != MTLPixelFormatBGRA8Unorm && m_Frame.pixelFormat != MTLPixelFormatBGRA8Unorm_sRGB)
    {
        // Marks the frame as handled, so it is not examined again until another one completes.
        m_LastShown = m_Completed;
        return false;
    }
    SDL_Window* window = static_cast<SDL_Window*>(m_Window);
    if (m_Renderer == nullptr)
    {
        m_Renderer = SDL_GetRenderer(window);
        if (m_Renderer == nullptr)
        {
            m_Renderer = SDL_CreateRenderer(window, -1, 0);
            m_OwnsRenderer = m_Renderer != nullptr;
        }
        if (m_Renderer == nullptr)
        {
            ErrorString((std::string("Metal display: no renderer for the window: ") + SDL_GetError()).c_str());
            // Forgetting the window stops the error from repeating on each call; a later SetWindow
            // with the same window tries again.
            m_Window = nullptr;
            return false;
        }
    }
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(m_Renderer);
    if (m_Texture == nullptr || m_TextureW != m_Frame.width || m_TextureH != m_Frame.height)
    {
        if (m_Texture != nullptr)
            SDL_DestroyTexture(static_cast<SDL_Texture*>(m_Texture));
        m_Texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING,
                                      int(m_Frame.width), int(m_Frame.height));
        // A size of zero after a failure goes with the null texture. m_LastShown is not advanced,
        // so the next call retries this frame.
        m_TextureW = m_Texture != nullptr ? m_Frame.width : 0;
        m_TextureH = m_Texture != nullptr ? m_Frame.height : 0;
        if (m_Texture == nullptr)
            return false;
    }
    SDL_Texture* texture = static_cast<SDL_Texture*>(m_Texture);
    SDL_UpdateTexture(texture, nullptr, m_Frame.bytes.data(), int(m_Frame.bytesPerRow));
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    m_LastShown = m_Completed;
    ++m_Shown;
    return true;
}

bool MetalDisplayOutput::ReadLastFrame(MetalDisplayFrame& frame) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Completed == 0)
        return false;
    // A full copy, made under the lock; it does not mark the frame as shown.
    frame = m_Frame;
    return true;
}

bool MetalDisplayOutput::ReadWindowPixels(std::vector<uint8_t>& bgra, int& width, int& height) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(m_Renderer);
    if (m_Window == nullptr || renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        return false;
    // The size is the renderer's output, not the frame's, and rows are packed: 640 by 480 needs
    // 1228800 bytes with a pitch of 2560.
    bgra.resize(size_t(width) * size_t(height) * 4);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_BGRA32, bgra.data(), width * 4) == 0;
}

int32_t MetalDisplayOutput::CompletedFrames() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completed;
}
