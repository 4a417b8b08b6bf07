// The decoders' shared source handling.
#include "Runtime/Graphics/Image/ImageDecoder.h"

#include <algorithm>
#include <cstring>

// Connects a decoder to its pull source; both fields are set first because ReadHeader already
// reads through them.
void ImageDecoder::SetSource(ImageReadFunction read, void* userData)
{
    m_Read = read;
    m_UserData = userData;
    ReadHeader();
}

size_t ImageMemorySource::Read(void* userData, void* destination, size_t bytes)
{
    ImageMemorySource& source = *static_cast<ImageMemorySource*>(userData);
    // With 3 bytes left, a request for 8 copies 3 and the next returns 0.
    const size_t count = std::min(source.remaining, bytes);
    if (count > 0)
    {
        std::memcpy(destination, source.data, count);
        source.data += count;
        source.remaining -= count;
    }
    return count;
}
