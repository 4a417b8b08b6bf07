#pragma once
// Base of the image file decoders: a pull source, the header size and a sticky
// failure flag. Library errors never escape a decoder; they only set the flag.
#include <cstddef>
#include <cstdint>

typedef size_t (*ImageReadFunction)(void* userData, void* destination, size_t bytes);

class ImageDecoder
{
public:
    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Stores the source and reads the header from it.
    virtual void SetSource(ImageReadFunction read, void* userData);
    virtual void ReadHeader() = 0;
    // Writes height rows of rowBytes into pixels; bottomUp puts the file's first
    // row last. Formats 3, 4, 5, 8 and 14 as the decoder allows.
    virtual void Decode(uint8_t* pixels, size_t rowBytes, bool bottomUp, int format) = 0;

    bool IsFailed() const { return m_Failed; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

    // Reads from the source; fewer bytes than asked means the data ended.
    size_t Read(void* destination, size_t bytes) { return m_Read != nullptr ? m_Read(m_UserData, destination, bytes) : 0; }

protected:
    void MarkFailed()
    {
        m_Failed = true;
        m_Width = 0;
        m_Height = 0;
    }
    // Where row `index` of the file goes in caller memory.
    static uint8_t* TargetRow(uint8_t* pixels, size_t rowBytes, uint32_t height, uint32_t index, bool bottomUp)
    {
        return pixels + rowBytes * (bottomUp ? height - 1 - index : index);
    }

    bool m_Failed = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;

private:
    ImageReadFunction m_Read = nullptr;
    void* m_UserData = nullptr;
};

// Bytes in memory read front to back; the loaders' source.
struct ImageMemorySource
{
    const uint8_t* data;
    size_t remaining;

    static size_t Read(void* userData, void* destination, size_t bytes);
};
