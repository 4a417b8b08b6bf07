// Converters that run one or two pixel routines over rows and whole images.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

// Turns rows of pixels from one format into another by running a single routine, or two routines
// that meet in ARGB32. MakePixelConverter or Reset chooses the routines, ConvertImageRows walks
// the rows and ConvertRow does the work for each. The float entry points pick their own routines
// and pass them to RunConverter, which reports false when the converter is not valid. An indirect
// converter owns a scratch row that is reused from call to call, so one converter must not serve
// two threads at once.
PixelConverter::~PixelConverter()
{
    if (m_Scratch)
        ENGINE_FREE(kMemNewDelete, m_Scratch);
}

// The scratch row survives a change of routines, since it holds 4-byte ARGB32 pixels whatever the
// formats at either end.
void PixelConverter::Reset(PixelRoutine first, PixelRoutine second, bool indirect)
{
    m_First = first;
    m_Second = second;
    m_Indirect = indirect;
}

void PixelConverter::ConvertRow(const PixelRowArgs& args)
{
    if (!IsValid())
        return;
    if (!m_Indirect)
    {
        m_First(args);
        return;
    }
    // Scratch only grows, and its old contents are not needed, so it is freed rather than copied.
    // A row of 100 pixels takes 101 * 4 = 404 bytes, and a later row of 60 reuses them.
    if (m_ScratchPixels < args.count + 1)
    {
        if (m_Scratch)
            ENGINE_FREE(kMemNewDelete, m_Scratch);
        m_ScratchPixels = args.count + 1;
        m_Scratch = static_cast<uint8_t*>(ENGINE_MALLOC(kMemNewDelete, size_t(m_ScratchPixels) * 4));
    }
    // The pixel after the row reads as zero instead of as leftovers from a longer row: for 60
    // pixels, bytes 240 to 243 are cleared.
    std::memset(m_Scratch + size_t(args.count) * 4, 0, 4);
    PixelRowArgs toHub = args;
    toHub.destination = m_Scratch;
    m_First(toHub);
    PixelRowArgs fromHub = args;
    fromHub.source = m_Scratch;
    m_Second(fromHub);
}

void MakePixelConverter(int32_t sourceFormat, int32_t destinationFormat, PixelConverter& converter)
{
    if (PixelRoutine direct = GetPixelRoutine(sourceFormat, destinationFormat, kPixelRoutineConvert))
    {
        converter.Reset(direct, nullptr, false);
        return;
    }
    if (PixelRoutine fused = GetFusedPixelRoutine(sourceFormat, destinationFormat))
    {
        converter.Reset(fused, nullptr, false);
        return;
    }
    // With neither a direct nor a fused routine, the row goes through ARGB32, which limits each
    // channel to 8 bits on the way.
    converter.Reset(GetPixelRoutine(sourceFormat, kTexFormatARGB32, kPixelRoutineConvert),
                    GetPixelRoutine(kTexFormatARGB32, destinationFormat, kPixelRoutineConvert), true);
}

void ConvertImageRows(const ImageView& destination, const ImageView& source, PixelConverter& converter)
{
    if (!destination.IsValid() || !source.IsValid() || !converter.IsValid())
        return;
    // Only the area common to both images is converted, with no scaling: a 300x200 source and a
    // 256x256 destination give 200 rows of 256 pixels, and the other 56 rows keep their contents.
    int32_t rows = std::min(destination.GetHeight(), source.GetHeight());
    PixelRowArgs args{};
    args.count = uint32_t(std::min(destination.GetWidth(), source.GetWidth()));
    for (int32_t y = 0; y < rows; ++y)
    {
        args.destination = destination.GetRow(y);
        args.source = source.GetRow(y);
        converter.ConvertRow(args);
    }
}

namespace
{
bool RunConverter(const ImageView& source, const ImageView& destination, PixelRoutine first, PixelRoutine second,
                  bool indirect)
{
    PixelConverter converter;
    converter.Reset(first, second, indirect);
    if (!converter.IsValid())
        return false;
    ConvertImageRows(destination, source, converter);
    return true;
}
} // namespace

bool ConvertIntegerToFloatImage(const ImageView& source, const ImageView& destination)
{
    // The float routines have ARGB32 as their integer end, so any other integer source is first
    // brought to ARGB32 in scratch.
    PixelRoutine toFloat = GetFloatPixelRoutine(kTexFormatARGB32, destination.GetFormat());
    if (source.GetFormat() == kTexFormatARGB32)
        return RunConverter(source, destination, toFloat, nullptr, false);
    return RunConverter(source, destination,
                        GetPixelRoutine(source.GetFormat(), kTexFormatARGB32, kPixelRoutineConvert), toFloat, true);
}

bool ConvertFloatToIntegerImage(const ImageView& source, const ImageView& destination)
{
    PixelRoutine fromFloat = GetFloatPixelRoutine(source.GetFormat(), kTexFormatARGB32);
    if (destination.GetFormat() == kTexFormatARGB32)
        return RunConverter(source, destination, fromFloat, nullptr, false);
    // The reverse order of the integer-to-float case: the float routine fills the ARGB32 scratch
    // row, and the integer routine reads it.
    return RunConverter(source, destination, fromFloat,
                        GetPixelRoutine(kTexFormatARGB32, destination.GetFormat(), kPixelRoutineConvert), true);
}

bool ConvertFloatToFloatImage(const ImageView& source, const ImageView& destination)
{
    if (!IsFloatListFormat(source.GetFormat()) || !IsFloatListFormat(destination.GetFormat()))
        return false;
    // Runs as a single routine without the ARGB32 hub, so float values are not squeezed into 8
    // bits between the two formats.
    return RunConverter(source, destination, GetFloatPixelRoutine(source.GetFormat(), destination.GetFormat()),
                        nullptr, false);
}
