#pragma once
// JPEG files into 8-bit pixels (formats 3, 4, 5, 8 and 14) over libjpeg-turbo.
#include "Runtime/Graphics/Image/ImageDecoder.h"

struct JpegDecodeState;

class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* pixels, size_t rowBytes, bool bottomUp, int format) override;

    // Bytes asked of the source per refill.
    static constexpr size_t kSourceBufferSize = 65536;

private:
    void Release();

    JpegDecodeState* m_State = nullptr;
};
