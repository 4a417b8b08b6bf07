#pragma once
// Row routines that convert or resample pixels between texture formats,
// found by format pair and kind, and converters that chain two of them.
#include <cstdint>

#include "Runtime/GfxDevice/formats/ImageView.h"

struct PixelRowArgs
{
    void* destination;
    const void* source;
    const void* source2; // second source row of the bilinear kernels
    uint32_t count;
    uint32_t xStart; // 16.16 fixed point
    uint32_t xStep;
    uint32_t yFraction; // low 16 bits of the source row position
};

typedef void (*PixelRoutine)(const PixelRowArgs& args);

enum PixelRoutineKind
{
    kPixelRoutineConvert = 0,
    kPixelRoutinePoint = 1,
    kPixelRoutineBilinear = 2,
};

// Kind 0: the direct integer routine for the pair; kind 1: the point-sampling
// copy for the source's pixel size; kind 2: the bilinear kernel of the source.
PixelRoutine GetPixelRoutine(int32_t sourceFormat, int32_t destinationFormat, int kind);
// The same lookup without the vector rows: the scalar routines, one pixel at a
// time, that every faster routine must match bit for bit.
PixelRoutine GetReferencePixelRoutine(int32_t sourceFormat, int32_t destinationFormat, int kind);
// One routine for a pair that has no direct routine but converts through ARGB32,
// computing in one pass what the two steps compute; none for the other pairs.
PixelRoutine GetFusedPixelRoutine(int32_t sourceFormat, int32_t destinationFormat);
// Routines between ARGB32 and the float and half formats, and among those.
PixelRoutine GetFloatPixelRoutine(int32_t sourceFormat, int32_t destinationFormat);
bool IsFloatListFormat(int32_t format);

// The luminance weights, one table per colour channel; built once.
const uint8_t* GetLuminanceTables();

class PixelConverter
{
public:
    PixelConverter() = default;
    PixelConverter(PixelRoutine direct) : m_First(direct) {}
    // Through an ARGB32 scratch row.
    PixelConverter(PixelRoutine first, PixelRoutine second) : m_First(first), m_Second(second) {}
    ~PixelConverter();
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;

    bool IsValid() const { return m_First != nullptr && (m_Second != nullptr || !m_Indirect); }
    void ConvertRow(const PixelRowArgs& args);
    void Reset(PixelRoutine first, PixelRoutine second, bool indirect);

private:
    PixelRoutine m_First = nullptr;
    PixelRoutine m_Second = nullptr;
    bool m_Indirect = false;
    uint8_t* m_Scratch = nullptr;
    uint32_t m_ScratchPixels = 0;
};

// Direct when a kind 0 or a fused routine exists, else through ARGB32. Invalid (no
// routine) for pairs with formats that have no conversion, such as 21, 22.
void MakePixelConverter(int32_t sourceFormat, int32_t destinationFormat, PixelConverter& converter);
void ConvertImageRows(const ImageView& destination, const ImageView& source, PixelConverter& converter);
// Return false, leaving the destination as it was, when no routine exists.
bool ConvertIntegerToFloatImage(const ImageView& source, const ImageView& destination);
bool ConvertFloatToIntegerImage(const ImageView& source, const ImageView& destination);
bool ConvertFloatToFloatImage(const ImageView& source, const ImageView& destination);
