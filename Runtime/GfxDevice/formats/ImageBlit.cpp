// The blit: row copies, conversions, and scaling through a work format that
// has a fixed-point kernel, converting each source row at most once.
#include "Runtime/GfxDevice/formats/ImageBlit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"

namespace
{
bool IsFloatOrHalf(int32_t format)
{
    return IsFloatFormat(format) || IsHalfFormat(format);
}
} // namespace

void LogUnsupportedImageBlit(int32_t from, int32_t to)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Image blit from texture format %d to %d is not supported", from, to);
    ErrorString(message);
}

namespace
{
// Sizes are shifted left by 16 bits in MakeAxis, and the largest accepted one, 32767, becomes
// 0x7FFF0000. The error is logged here, so callers just return before writing any pixel.
bool CheckScaledSizes(const ImageView& source, const ImageView& destination)
{
    if (source.GetWidth() < kMaxScaledImageSize && source.GetHeight() < kMaxScaledImageSize &&
        destination.GetWidth() < kMaxScaledImageSize && destination.GetHeight() < kMaxScaledImageSize)
        return true;
    ErrorString("Scaled image blits need widths and heights below 32768");
    return false;
}

// Sampling positions along one direction in 16.16 fixed point: destination pixel i reads at start
// + i * step. The upper 16 bits give the source index and, in bilinear mode, the lower 16 the
// weight of the following pixel.
struct Axis
{
    uint32_t start;
    uint32_t step;
};

Axis MakeAxis(int32_t sourceSize, int32_t destinationSize, int mode)
{
    uint32_t s = uint32_t(sourceSize) << 16;
    if (mode == kImageBlitPoint)
    {
        // Samples the middle of the span each destination pixel covers. From 4 to 2 pixels the
        // step is 0x20000 and the start 0x10000, which picks source pixels 1 and 3; from 2 to 4
        // they are 0x8000 and 0x4000, which picks 0, 0, 1, 1.
        uint32_t step = s / uint32_t(destinationSize);
        return {step >> 1, step};
    }
    if (destinationSize < sourceSize)
    {
        // Half a source pixel comes off because bilinear weights are measured between pixel
        // centres. From 4 to 2 the positions are 0.5 and 2.5, so each result averages a pair. The
        // step exceeds 0x10000 when shrinking, so the unsigned start cannot drop below zero.
        uint32_t step = s / uint32_t(destinationSize);
        return {(step >> 1) - 0x8000, step};
    }
    // Enlarging lines up the end pixels of both images: 2 to 4 steps by 0x10000 / 3 = 0x5555,
    // giving 0, 0x5555, 0xAAAA and 0xFFFF, the last just short of pixel 1 through truncation. The
    // max keeps a one-pixel destination from dividing by zero.
    return {0, (s - 0x10000) / uint32_t(std::max(destinationSize - 1, 1))};
}

void CopyRows(const ImageView& source, const ImageView& destination)
{
    // The sizes may differ when the mode does not scale; then only the top left area common to
    // both is copied.
    int32_t rows = std::min(source.GetHeight(), destination.GetHeight());
    size_t bytes = size_t(std::min(source.GetWidth(), destination.GetWidth())) * GetBytesPerPixel(source.GetFormat());
    for (int32_t y = 0; y < rows; ++y)
        std::memmove(destination.GetRow(y), source.GetRow(y), bytes);
}

int32_t ChooseWorkFormat(int32_t source, int32_t destination, const ImageView& s, const ImageView& d, int mode)
{
    if (source == destination)
        return source;
    // Point sampling and conversion can go in either order, so the narrower side is converted: 400
    // to 100 pixels samples in the source format and converts 100 pixels a row, while 100 to 400
    // converts the source first.
    if (mode == kImageBlitPoint)
        return s.GetWidth() > d.GetWidth() ? source : destination;
    static const int32_t kOrder[] = {kTexFormatARGB32, kTexFormatABGR32Internal,  kTexFormatBGRA32,   kTexFormatRGBA32,
                                     kTexFormatRGB24,  kTexFormatBGR24,   kTexFormatRGB565,   kTexFormatARGB4444,
                                     kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatLuminance8Internal};
    for (int32_t f : kOrder)
        if (f == source || f == destination)
            return f;
    return kTexFormatNone;
}

class RowBuffer
{
public:
    explicit RowBuffer(size_t bytes)
        : m_Data(bytes ? static_cast<uint8_t*>(ENGINE_MALLOC(kMemNewDelete, bytes)) : nullptr)
    {
        if (m_Data)
            std::memset(m_Data, 0, bytes);
    }
    ~RowBuffer()
    {
        if (m_Data)
            ENGINE_FREE(kMemNewDelete, m_Data);
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    uint8_t* Get() const { return m_Data; }

private:
    uint8_t* m_Data;
};

// Source rows after the horizontal pass of the four-byte kernel. Enlarging reads
// each source row for several destination rows, and that pass is the costly one,
// so the two rows the last destination row used are kept.
class BlendedRowCache
{
public:
    BlendedRowCache(size_t bytes, uint32_t count, Axis axis)
        : m_First(bytes), m_Second(bytes), m_Count(count), m_Axis(axis)
    {
    }
    // Source row `row` (its pixels in `pixels`) blended, never evicting row `keep`.
    const uint8_t* Get(int32_t row, const uint8_t* pixels, int32_t keep)
    {
        uint8_t* rows[2] = {m_First.Get(), m_Second.Get()};
        // Rows are looked up by source row number, not by address, so a hit stays right after
        // BlitScaled swaps its conversion buffers.
        for (int k = 0; k < 2; ++k)
            if (m_Held[k] == row)
                return rows[k];
        // Going from rows 0 and 1 to rows 1 and 2, row 1 is a hit in the second slot, and row 2
        // keeps 1 and overwrites row 0. Without `keep`, the lower row could overwrite the upper
        // one still in use.
        const int slot = m_Held[0] == keep ? 1 : 0;
        pixel::BilinearColumnsFourBytes(pixels, rows[slot], m_Count, m_Axis.start, m_Axis.step);
        m_Held[slot] = row;
        return rows[slot];
    }

private:
    RowBuffer m_First, m_Second;
    uint32_t m_Count;
    Axis m_Axis;
    int32_t m_Held[2] = {-1, -1};
};

// Builds each destination row from the two source rows around its vertical position: convert to
// the work format if needed, filter, convert to the destination format. Positions only grow, which
// lets the buffers carry rows over to the next pass.
void BlitScaled(const ImageView& S, const ImageView& D, int mode)
{
    if (!CheckScaledSizes(S, D))
        return;
    int32_t work = ChooseWorkFormat(S.GetFormat(), D.GetFormat(), S, D, mode);
    PixelRoutine kernel = work == kTexFormatNone ? nullptr : GetPixelRoutine(work, work, mode);
    if (!kernel)
    {
        work = kTexFormatARGB32;
        kernel = GetPixelRoutine(work, work, mode);
    }
    bool convertSource = S.GetFormat() != work, convertDestination = D.GetFormat() != work;
    PixelConverter sourceConverter, destinationConverter;
    if (convertSource)
        MakePixelConverter(S.GetFormat(), work, sourceConverter);
    if (convertDestination)
        MakePixelConverter(work, D.GetFormat(), destinationConverter);
    if ((convertSource && !sourceConverter.IsValid()) || (convertDestination && !destinationConverter.IsValid()))
    {
        LogUnsupportedImageBlit(S.GetFormat(), D.GetFormat());
        return;
    }

    Axis ax = MakeAxis(S.GetWidth(), D.GetWidth(), mode);
    Axis ay = MakeAxis(S.GetHeight(), D.GetHeight(), mode);
    // One size serves source and destination rows: the wider of those that get converted, plus a
    // spare pixel. 100 to 300 pixels with only the destination converted gives 301.
    size_t pixels = size_t(std::max(convertSource ? S.GetWidth() : 0, convertDestination ? D.GetWidth() : 0)) + 1;
    size_t rowBytes = pixels * GetBytesPerPixel(work);
    int sourceBuffers = convertSource ? (mode == kImageBlitBilinear ? 2 : 1) : 0;
    RowBuffer first(sourceBuffers >= 1 ? rowBytes : 0), second(sourceBuffers >= 2 ? rowBytes : 0);
    RowBuffer destinationRow(convertDestination ? rowBytes : 0);
    uint8_t* buffers[2] = {first.Get(), second.Get()};
    int32_t held[2] = {-1, -1};
    // The cached path stands in for this one kernel, hence four bytes a pixel below. Unless the
    // height grows, few rows would be reused, so the cache gets zero-sized buffers.
    const bool cacheBlendedRows = kernel == &pixel::BilinearRowFourBytes && D.GetHeight() > S.GetHeight();
    BlendedRowCache blended(cacheBlendedRows ? size_t(D.GetWidth()) * 4 : 0, uint32_t(D.GetWidth()), ax);

    auto convertSourceRow = [&](int32_t row, uint8_t* into) {
        PixelRowArgs args{};
        args.destination = into;
        args.source = S.GetRow(row);
        args.count = uint32_t(S.GetWidth());
        sourceConverter.ConvertRow(args);
    };

    uint32_t y = ay.start;
    for (int32_t i = 0; i < D.GetHeight(); ++i, y += ay.step)
    {
        int32_t row = std::min(int32_t(y >> 16), S.GetHeight() - 1);
        // The last row has no row below it and blends with itself.
        int32_t next = row + 1 < S.GetHeight() ? row + 1 : row;
        const uint8_t* row0;
        const uint8_t* row1;
        if (convertSource)
        {
            if (held[0] != row)
            {
                // Stepping down one row turns the old lower row into the upper one: with 4 and 5
                // held and 5 and 6 wanted, the swap saves converting 5 again and leaves the other
                // buffer for 6.
                if (sourceBuffers == 2 && held[1] == row)
                {
                    std::swap(buffers[0], buffers[1]);
                    std::swap(held[0], held[1]);
                }
                else
                {
                    convertSourceRow(row, buffers[0]);
                    held[0] = row;
                }
            }
            // Has to follow the step above, which may have swapped an outdated row into this
            // buffer.
            if (sourceBuffers == 2 && held[1] != next)
            {
                convertSourceRow(next, buffers[1]);
                held[1] = next;
            }
            row0 = buffers[0];
            row1 = sourceBuffers == 2 ? buffers[1] : buffers[0];
        }
        else
        {
            row0 = S.GetRow(row);
            row1 = S.GetRow(next);
        }
        PixelRowArgs args{};
        args.destination = convertDestination ? destinationRow.Get() : D.GetRow(i);
        args.source = row0;
        args.source2 = row1;
        args.count = uint32_t(D.GetWidth());
        args.xStart = ax.start;
        args.xStep = ax.step;
        args.yFraction = y & 0xFFFF;
        if (cacheBlendedRows)
        {
            // Each call names the other row as the one to keep, so `top` still points at the right
            // pixels after the second call.
            const uint8_t* top = blended.Get(row, row0, next);
            const uint8_t* bottom = blended.Get(next, row1, row);
            pixel::BilinearBlendBytes(top, bottom, static_cast<uint8_t*>(args.destination), size_t(D.GetWidth()) * 4,
                                      (y & 0xFFFF) >> 8);
        }
        else
        {
            kernel(args);
        }
        if (convertDestination)
        {
            PixelRowArgs out{};
            out.destination = D.GetRow(i);
            out.source = destinationRow.Get();
            out.count = uint32_t(D.GetWidth());
            destinationConverter.ConvertRow(out);
        }
    }
}

// Integer to float runs in two legs through ARGB32, so both routines must exist; ARGB32 itself
// needs only the float leg.
bool CanConvertIntegerToFloat(int32_t integer, int32_t floating)
{
    return GetFloatPixelRoutine(kTexFormatARGB32, floating) &&
           (integer == kTexFormatARGB32 || GetPixelRoutine(integer, kTexFormatARGB32, kPixelRoutineConvert));
}

bool CanConvertFloatToInteger(int32_t floating, int32_t integer)
{
    return GetFloatPixelRoutine(floating, kTexFormatARGB32) &&
           (integer == kTexFormatARGB32 || GetPixelRoutine(kTexFormatARGB32, integer, kPixelRoutineConvert));
}

float LoadComponent(const uint8_t* p, bool half)
{
    if (half)
    {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
} // namespace

// Interpolates each component on its own, so channel order does not matter. Callers must pass
// float or half images; only the equality of the two formats is tested.
void BlitFloatImageBilinear(const ImageView& S, const ImageView& D)
{
    if (S.GetFormat() != D.GetFormat())
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    if (!S.IsValid() || !D.IsValid() || !CheckScaledSizes(S, D))
        return;
    bool half = IsHalfFormat(S.GetFormat());
    uint32_t element = half ? 2 : 4;
    uint32_t bytesPerPixel = GetBytesPerPixel(S.GetFormat());
    uint32_t components = bytesPerPixel / element;
    Axis ax = MakeAxis(S.GetWidth(), D.GetWidth(), kImageBlitBilinear);
    Axis ay = MakeAxis(S.GetHeight(), D.GetHeight(), kImageBlitBilinear);
    const float kFraction = 1.0f / 65536.0f;
    uint32_t y = ay.start;
    for (int32_t i = 0; i < D.GetHeight(); ++i, y += ay.step)
    {
        int32_t row = std::min(int32_t(y >> 16), S.GetHeight() - 1);
        const uint8_t* r0 = S.GetRow(row);
        const uint8_t* r1 = S.GetRow(std::min(row + 1, S.GetHeight() - 1));
        float fy = float(y & 0xFFFF) * kFraction;
        uint8_t* out = D.GetRow(i);
        uint32_t x = ax.start;
        for (int32_t p = 0; p < D.GetWidth(); ++p, x += ax.step, out += bytesPerPixel)
        {
            // The last column has no right neighbour: clamp instead of reading past the row.
            int32_t j = std::min(int32_t(x >> 16), S.GetWidth() - 1);
            int32_t j1 = std::min(j + 1, S.GetWidth() - 1);
            float fx = float(x & 0xFFFF) * kFraction;
            for (uint32_t c = 0; c < components; ++c)
            {
                size_t a = size_t(j) * bytesPerPixel + c * element, b = size_t(j1) * bytesPerPixel + c * element;
                float top = (1.0f - fx) * LoadComponent(r0 + a, half) + fx * LoadComponent(r0 + b, half);
                float bottom = (1.0f - fx) * LoadComponent(r1 + a, half) + fx * LoadComponent(r1 + b, half);
                float v = (1.0f - fy) * top + fy * bottom;
                if (half)
                {
                    uint16_t h = FloatToHalf(v);
                    std::memcpy(out + c * element, &h, 2);
                }
                else
                {
                    std::memcpy(out + c * element, &v, 4);
                }
            }
        }
    }
}

// Scaling is done on float or half pixels whichever side holds them, and it goes through the
// bilinear scaler in point mode as well.
void BlitFloatImage(const ImageView& S, const ImageView& D, int mode)
{
    bool scale = (S.GetWidth() != D.GetWidth() || S.GetHeight() != D.GetHeight()) &&
                 (mode == kImageBlitPoint || mode == kImageBlitBilinear);
    bool sourceFloat = IsFloatOrHalf(S.GetFormat()), destinationFloat = IsFloatOrHalf(D.GetFormat());
    if (sourceFloat && destinationFloat)
    {
        if (scale)
            BlitFloatImageBilinear(S, D);
        else if (!ConvertFloatToFloatImage(S, D))
            LogUnsupportedImageBlit(S.GetFormat(), D.GetFormat());
        return;
    }
    if (sourceFloat)
    {
        if (!CanConvertFloatToInteger(S.GetFormat(), D.GetFormat()))
            return LogUnsupportedImageBlit(S.GetFormat(), D.GetFormat());
        if (!scale)
        {
            ConvertFloatToIntegerImage(S, D);
            return;
        }
        // BlitFloatImageBilinear would refuse these sizes too, but only after `scaled` is
        // allocated, and its unfilled pixels would then be converted into D.
        if (!CheckScaledSizes(S, D))
            return;
        // Scaled in the source's own format before converting, so the integer rounding happens
        // once, after filtering.
        OwnedImage scaled(D.GetWidth(), D.GetHeight(), S.GetFormat());
        BlitFloatImageBilinear(S, scaled);
        ConvertFloatToIntegerImage(scaled, D);
        return;
    }
    if (!CanConvertIntegerToFloat(S.GetFormat(), D.GetFormat()))
        return LogUnsupportedImageBlit(S.GetFormat(), D.GetFormat());
    if (!scale)
    {
        ConvertIntegerToFloatImage(S, D);
        return;
    }
    if (!CheckScaledSizes(S, D))
        return;
    OwnedImage converted(S.GetWidth(), S.GetHeight(), D.GetFormat());
    ConvertIntegerToFloatImage(S, converted);
    BlitFloatImageBilinear(converted, D);
}

void BlitImageInternal(const ImageView& S, const ImageView& D, int mode)
{
    GetLuminanceTables();
    if (!S.IsValid() || !D.IsValid())
        return;
    bool scale = (S.GetWidth() != D.GetWidth() || S.GetHeight() != D.GetHeight()) &&
                 (mode == kImageBlitPoint || mode == kImageBlitBilinear);
    // Tested ahead of the float branch, so an unscaled float image whose format stays the same is
    // copied bytewise and not converted.
    if (!scale && S.GetFormat() == D.GetFormat())
    {
        CopyRows(S, D);
        return;
    }
    if (IsFloatOrHalf(S.GetFormat()) || IsFloatOrHalf(D.GetFormat()))
    {
        BlitFloatImage(S, D, mode);
        return;
    }
    if (!scale)
    {
        PixelConverter converter;
        MakePixelConverter(S.GetFormat(), D.GetFormat(), converter);
        if (!converter.IsValid())
            return LogUnsupportedImageBlit(S.GetFormat(), D.GetFormat());
        ConvertImageRows(D, S, converter);
        return;
    }
    BlitScaled(S, D, mode);
}

void BlitImageAtOffset(const ImageView& S, const ImageView& D, int32_t x, int32_t y)
{
    if (!S.IsValid() || !D.IsValid())
        return;
    // 64-bit sums keep an offset near the int32 limit from wrapping. A source 100 pixels wide at x
    // = -30 on a destination 50 wide gives left 0 and right min(70, 50) = 50, so 50 columns are
    // copied, starting at source column 30.
    int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + S.GetWidth(), D.GetWidth());
    int64_t bottom = std::min<int64_t>(int64_t(y) + S.GetHeight(), D.GetHeight());
    if (right <= left || bottom <= top)
        return;
    int32_t width = int32_t(right - left), height = int32_t(bottom - top);
    uint8_t* sourcePixels = S.GetRow(int32_t(top - y)) + size_t(left - x) * GetBytesPerPixel(S.GetFormat());
    uint8_t* destinationPixels = D.GetRow(int32_t(top)) + size_t(left) * GetBytesPerPixel(D.GetFormat());
    // Both views cover the clipped area in place: they keep the full row bytes, so stepping down a
    // row skips the columns that were cut.
    ImageView sourceView(width, height, S.GetRowBytes(), S.GetFormat(), sourcePixels);
    ImageView destinationView(width, height, D.GetRowBytes(), D.GetFormat(), destinationPixels);
    BlitImageInternal(sourceView, destinationView, kImageBlitNoScale);
}

namespace
{
// The same pixels read from the last row up: row 0 is the last row of S, and negated row bytes
// lead back to the first. Nothing is copied, so the view must not outlive the pixels of S.
ImageView BottomUp(const ImageView& S)
{
    if (!S.IsValid())
        return ImageView();
    return ImageView(S.GetWidth(), S.GetHeight(), -S.GetRowBytes(), S.GetFormat(), S.GetRow(S.GetHeight() - 1));
}
} // namespace

void BlitImageFlipped(const ImageView& S, const ImageView& D, int mode)
{
    BlitImageInternal(BottomUp(S), D, mode);
}

// The flip comes before the clipping, so y = -2 cuts the last two rows of S, not its first two.
void BlitImageAtOffsetFlipped(const ImageView& S, const ImageView& D, int32_t x, int32_t y)
{
    BlitImageAtOffset(BottomUp(S), D, x, y);
}

void ImageView::BlitImage(const ImageView& source, int mode)
{
    BlitImageInternal(source, *this, mode);
}
