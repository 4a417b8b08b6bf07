#pragma once
// PNG files into 8-bit four-channel pixels (formats 4, 5 and 14) over libpng.
#include "Runtime/Graphics/Image/ImageDecoder.h"

struct png_struct_def;
struct png_info_def;

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* pixels, size_t rowBytes, bool bottomUp, int format) override;

    // Off: damaged checksums are ignored in every chunk and the data used.
    bool m_StrictCRC = false;

private:
    void Release();

    png_struct_def* m_Png = nullptr;
    png_info_def* m_Info = nullptr;
};
