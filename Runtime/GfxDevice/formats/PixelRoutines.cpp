// Pixel row routines generated from the layout table: integer conversions,
// integer/float conversions, point sampling and the fixed-point bilinear kernels.
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

#include <array>
#include <cstring>
#include <utility>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"
#include "Runtime/GfxDevice/formats/PixelChannelMath.h"
#include "Runtime/GfxDevice/formats/PixelLayouts.h"
#include "Runtime/GfxDevice/formats/PixelPairTable.h"
#include "Runtime/GfxDevice/formats/PixelRowsVector.h"

using namespace pixel;

// Three 256-entry tables lie one after another, red at 0, green at 256 and blue at 512, so a
// luminance value is the sum of three lookups. The storage is static, so callers may keep the
// pointer.
const uint8_t* GetLuminanceTables()
{
    struct Tables
    {
        uint8_t values[3 * 256];
        Tables()
        {
            for (int i = 0; i < 256; ++i)
            {
                // Each product is truncated on its own before the row loop adds them, so white
                // gives 76 + 149 + 29 = 254, not 255. The sum therefore always fits in a byte.
                values[i] = uint8_t(float(i) * 0.299f);
                values[256 + i] = uint8_t(float(i) * 0.587f);
                values[512 + i] = uint8_t(float(i) * 0.114f);
            }
        }
    };
    // Filled during the first call. The language makes that initialization run once even when
    // threads race for it, and afterwards the tables are only read.
    static const Tables tables;
    return tables.values;
}

namespace
{
// S and D are layout indices rather than format numbers. As template parameters they make every
// shift and mask a constant of the instantiation. Only source, destination and count of the
// arguments are used, and a count of 0 writes nothing.
template <int S, int D> void ConvertIntegerRow(const PixelRowArgs& args)
{
    constexpr IntegerLayout s = kIntegerLayouts[S];
    constexpr IntegerLayout d = kIntegerLayouts[D];
    const uint8_t* src = static_cast<const uint8_t*>(args.source);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    // Fetched once per row so that the check on the static tables stays out of the pixel loop.
    // Other destinations never touch the pointer.
    const uint8_t* luminance = d.luminance ? GetLuminanceTables() : nullptr;
    // A local count: the byte stores could alias args.count and stop vectorization.
    const uint32_t count = args.count;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t v = LoadPixel<s.bytes>(src + size_t(i) * s.bytes);
        uint32_t out;
        if constexpr (d.luminance)
        {
            // Each channel is brought to eight bits first, whatever its width in the source,
            // because each table is indexed by a byte.
            constexpr Field byte{0, 8};
            out = luminance[MoveChannel(v, s.r, byte, false)] + luminance[256 + MoveChannel(v, s.g, byte, false)] +
                  luminance[512 + MoveChannel(v, s.b, byte, false)];
        }
        else
        {
            out = ConvertPixelValue<S, D>(v);
        }
        StorePixel<d.bytes>(dst + size_t(i) * d.bytes, out);
    }
}

// Used twice: at compile time to choose which conversions are instantiated, and at run time by
// GetFusedPixelRoutine. The relation is not symmetric: A4444 converts directly to ABGR, but ABGR
// reaches only ARGB.
constexpr bool HasDirectRoutine(int s, int d)
{
    // These numbers index kIntegerLayouts, so they must change together with the order of that
    // table.
    constexpr int L8 = 1, A8 = 2, R565 = 3, RGB24 = 4, A1555 = 5, A4444 = 6, ARGB = 7, BGR24 = 8, ABGR = 9,
                  RGBA4444 = 10, BGRA = 11, RGBA = 12, RG16 = 13, R8 = 14;
    switch (s)
    {
    case L8:
        return d == R565 || d == RGB24 || d == A4444 || d == ARGB;
    case A8:
    case BGR24:
    case ABGR:
    case RG16:
    case R8:
        return d == ARGB;
    case R565:
        return d == L8 || d == RGB24 || d == A4444 || d == ARGB || d == BGR24;
    case RGB24:
        return d == L8 || d == R565 || d == A4444 || d == ARGB;
    case A1555:
        return d == ARGB || d == RGBA;
    case A4444:
        return d == L8 || d == R565 || d == RGB24 || d == ARGB || d == ABGR;
    case ARGB:
        // ARGB reaches every other layout except index 0, which is what lets it serve as the
        // middle step for other pairs. The test has no range check, so d must be a real layout
        // index.
        return d != 0 && d != ARGB;
    case RGBA4444:
    case BGRA:
        return d == ARGB || d == ABGR;
    case RGBA:
        return d == A1555 || d == ARGB || d == ABGR;
    default:
        return false;
    }
}

// A class template because MakePairTable takes one as its parameter. The constexpr branch keeps
// ConvertIntegerRow from being instantiated for pairs that have no direct routine.
template <int S, int D> struct IntegerEntry
{
    static constexpr PixelRoutine Get()
    {
        if constexpr (HasDirectRoutine(S, D))
            return &ConvertIntegerRow<S, D>;
        else
            return nullptr;
    }
};

// One flat array, indexed by source * kIntegerLayoutCount + destination. Read it through
// LookUpPair, which also rejects the negative index of an unknown format.
constexpr auto kIntegerTable = MakeIntegerPairTable<IntegerEntry>();

// ---- float and half formats ----

inline float ReadComponent(const FloatLayout& l, const uint8_t* pixel, int index)
{
    // The index counts components, not bytes, so it is scaled by 2 or 4 here. The copies go
    // through memcpy because a row pointer need not be aligned for its component type.
    if (l.half)
    {
        uint16_t h;
        std::memcpy(&h, pixel + index * 2, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, pixel + index * 4, 4);
    return f;
}

inline void WriteComponent(const FloatLayout& l, uint8_t* pixel, int index, float value)
{
    if (l.half)
    {
        uint16_t h = FloatToHalf(value);
        std::memcpy(pixel + index * 2, &h, 2);
    }
    else
    {
        std::memcpy(pixel + index * 4, &value, 4);
    }
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes
// 255.5, cut to 255.
inline uint8_t FloatToByte(float x)
{
    // Written as a negation because NaN fails every comparison. A plain x < 0 test would let NaN
    // through, and the next line would turn it into 255.
    if (!(x >= 0.0f)) // negative or NaN
        return 0;
    return uint8_t((x < 1.0f ? x : 1.0f) * 255.0f + 0.5f);
}

// Index 0 stands for ARGB32 bytes on either side, and the other indices are float or half layouts.
// S and D are never equal, since FloatEntry gives no routine for such a pair.
template <int S, int D> void ConvertFloatRow(const PixelRowArgs& args)
{
    constexpr FloatLayout s = kFloatLayouts[S];
    constexpr FloatLayout d = kFloatLayouts[D];
    constexpr int sBytes = S == 0 ? 4 : s.components * (s.half ? 2 : 4);
    constexpr int dBytes = D == 0 ? 4 : d.components * (d.half ? 2 : 4);
    const uint8_t* src = static_cast<const uint8_t*>(args.source);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    // Channel order R, G, B, A; ARGB32 bytes are A, R, G, B.
    constexpr int kArgbByte[4] = {1, 2, 3, 0};
    // A negative index marks a channel that the layout does not have.
    constexpr int8_t sIndex[4] = {s.r, s.g, s.b, s.a};
    constexpr int8_t dIndex[4] = {d.r, d.g, d.b, d.a};
    for (uint32_t i = 0; i < args.count; ++i, src += sBytes, dst += dBytes)
    {
        for (int c = 0; c < 4; ++c)
        {
            if constexpr (S == 0)
            {
                // Channels the destination lacks are skipped. The factor is 1/255 rounded, so byte
                // 255 becomes about 1.
                if (dIndex[c] >= 0)
                    WriteComponent(d, dst, dIndex[c], float(src[kArgbByte[c]]) * 0.003921569f);
            }
            else if constexpr (D == 0)
            {
                // All four bytes are written for each pixel. A channel missing from the source
                // counts as 1, so a format without alpha comes out opaque.
                dst[kArgbByte[c]] = sIndex[c] >= 0 ? FloatToByte(ReadComponent(s, src, sIndex[c])) : 255;
            }
            else if (dIndex[c] >= 0)
            {
                // The bitwise copy preserves NaN and infinity patterns exactly. Between different
                // kinds the value passes through float without clamping, as only the conversion to
                // bytes limits the range, and a missing channel is written as 1.
                if (sIndex[c] >= 0 && s.half == d.half) // equal kinds copy bit for bit
                    std::memcpy(dst + dIndex[c] * (d.half ? 2 : 4), src + sIndex[c] * (s.half ? 2 : 4), s.half ? 2 : 4);
                else
                    WriteComponent(d, dst, dIndex[c], sIndex[c] >= 0 ? ReadComponent(s, src, sIndex[c]) : 1.0f);
            }
        }
    }
}

template <int I> constexpr PixelRoutine FloatEntry()
{
    constexpr int s = I / kFloatLayoutCount, d = I % kFloatLayoutCount;
    if constexpr (s == d)
        return nullptr;
    else
        return &ConvertFloatRow<s, d>;
}

template <size_t... I> constexpr std::array<PixelRoutine, sizeof...(I)> MakeFloatTable(std::index_sequence<I...>)
{
    return {FloatEntry<int(I)>()...};
}

constexpr auto kFloatTable = MakeFloatTable(std::make_index_sequence<size_t(kFloatLayoutCount) * kFloatLayoutCount>());

// ---- scaling kernels ----

template <int N> void PointRow(const PixelRowArgs& args)
{
    const uint8_t* src = static_cast<const uint8_t*>(args.source);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    // The top 16 bits of x select the column and the fraction is dropped without rounding: start
    // 0x8000 with step 0x18000 reads columns 0, 2, 3 and 5. Nothing is clamped, so the caller must
    // keep every position inside the row.
    uint32_t x = args.xStart;
    for (uint32_t i = 0; i < args.count; ++i, x += args.xStep, dst += N)
        std::memcpy(dst, src + size_t(x >> 16) * N, N);
}

// Each bit field is filtered independently of its meaning, so formats that differ only in channel
// order share one family. The weights have weightBits bits, which gives 1 << weightBits steps
// between two pixels.
struct KernelFamily
{
    int bytes;
    int weightBits;
    int fieldCount;
    Field fields[4];
};

// The position in this array is the family number returned by KernelFamilyOf and the template
// argument of BilinearRow, so the order must stay in step with both.
inline constexpr KernelFamily kFamilies[] = {
    {1, 8, 1, {{0, 8}}},
    {2, 5, 3, {{11, 5}, {5, 6}, {0, 5}}},
    {3, 8, 3, {{0, 8}, {8, 8}, {16, 8}}},
    {2, 4, 4, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
    {4, 8, 4, {{0, 8}, {8, 8}, {16, 8}, {24, 8}}},
};

// Families whose fields are whole bytes.
constexpr bool IsBytewiseFamily(const KernelFamily& f)
{
    return f.weightBits == 8 && f.fieldCount == f.bytes;
}

// Exact halving (sample centres between pixel pairs and row pairs) gives both
// weights one half, which for whole-byte fields is the same floor of floors as
// the general kernel, computed byte by byte so the compiler can vectorise it.
template <int N> void HalveBytewiseRow(const uint8_t* row0, const uint8_t* row1, uint8_t* dst, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        for (int k = 0; k < N; ++k)
        {
            // For bytes 3 and 4 this gives 7 >> 1 = 3, as the general kernel does with (3 * 128 +
            // 4 * 128) >> 8 = 896 >> 8 = 3.
            const uint32_t top = (uint32_t(row0[(2 * i) * N + k]) + row0[(2 * i + 1) * N + k]) >> 1;
            const uint32_t bottom = (uint32_t(row1[(2 * i) * N + k]) + row1[(2 * i + 1) * N + k]) >> 1;
            dst[i * N + k] = uint8_t((top + bottom) >> 1);
        }
}

// Blends each source row horizontally, then the two results vertically, dropping the fraction
// after each step. Merging the steps or rounding would change results that the vector rows must
// reproduce bit for bit.
template <int F> void BilinearRow(const PixelRowArgs& args)
{
    constexpr KernelFamily f = kFamilies[F];
    constexpr int b = f.weightBits;
    constexpr uint32_t u = 1u << b;
    const uint8_t* row0 = static_cast<const uint8_t*>(args.source);
    const uint8_t* row1 = static_cast<const uint8_t*>(args.source2);
    uint8_t* dst = static_cast<uint8_t*>(args.destination);
    // Keeps the top b bits of the fraction: 0xC000 with five weight bits gives 24 of 32, or three
    // quarters. The weight never reaches u, so the upper row always keeps some share.
    uint32_t wy = (args.yFraction >> (16 - b)) & (u - 1);
    if constexpr (IsBytewiseFamily(f))
    {
        // Start 0.5 and step 2.0 put each sample halfway between columns 0 and 1, then 2 and 3,
        // and so on, so wx would be u / 2 for every pixel.
        if (args.xStart == 0x8000 && args.xStep == 0x20000 && wy == u / 2)
        {
            HalveBytewiseRow<f.bytes>(row0, row1, dst, args.count);
            return;
        }
    }
    uint32_t x = args.xStart;
    for (uint32_t i = 0; i < args.count; ++i, x += args.xStep, dst += f.bytes)
    {
        uint32_t j = x >> 16;
        // With eight weight bits, x = 0x2C000 gives j = 2 and wx = 192, so column 2 counts 64/256
        // and column 3 counts 192/256.
        uint32_t wx = (x >> (16 - b)) & (u - 1);
        // The next column has weight 0 when it would lie past the last one; read
        // this column again in its place.
        uint32_t j1 = wx ? j + 1 : j;
        uint32_t a0 = LoadPixel<f.bytes>(row0 + j * f.bytes), a1 = LoadPixel<f.bytes>(row0 + j1 * f.bytes);
        // The second row is loaded even when wy is 0, so source2 must always point to a readable
        // row.
        uint32_t c0 = LoadPixel<f.bytes>(row1 + j * f.bytes), c1 = LoadPixel<f.bytes>(row1 + j1 * f.bytes);
        uint32_t out = 0;
        for (int k = 0; k < f.fieldCount; ++k)
        {
            const Field& fd = f.fields[k];
            uint32_t m = ChannelMask(fd.bits);
            // The two weights add up to u, so a blend never exceeds the field's mask: 31 * 32 >> 5
            // is 31 again. The result can be shifted back without spilling into the neighbouring
            // field.
            uint32_t h0 = (((a0 >> fd.shift) & m) * (u - wx) + ((a1 >> fd.shift) & m) * wx) >> b;
            uint32_t h1 = (((c0 >> fd.shift) & m) * (u - wx) + ((c1 >> fd.shift) & m) * wx) >> b;
            out |= ((h0 * (u - wy) + h1 * wy) >> b) << fd.shift;
        }
        StorePixel<f.bytes>(dst, out);
    }
}

// Position of the four-byte entry in kFamilies, the one family for which GetPixelRoutine
// substitutes BilinearRowFourBytes.
constexpr int kFourByteFamily = 4;

// A format not listed here has no bilinear kernel, even if it has a layout and conversions. The -1
// must be tested before it is used as an index.
int KernelFamilyOf(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatLuminance8Internal:
        return 0;
    case kTexFormatRGB565:
        return 1;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return 2;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return 3;
    case kTexFormatARGB32:
    case kTexFormatABGR32Internal:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32:
        return 4;
    default:
        return -1;
    }
}
} // namespace

// Index 0 is ARGB32, which sits in the float table only as a conversion partner, so it does not
// count as a float format.
bool IsFloatListFormat(int32_t format)
{
    return FloatIndex(format) > 0;
}

// The destination format matters only for conversions. Point and bilinear rows write the source's
// own format, so a resample into another format needs a conversion as well. An unknown kind gives
// no routine.
PixelRoutine GetReferencePixelRoutine(int32_t sourceFormat, int32_t destinationFormat, int kind)
{
    if (kind == kPixelRoutineConvert)
    {
        int s = IntegerIndex(sourceFormat), d = IntegerIndex(destinationFormat);
        return LookUpPair(kIntegerTable, s, d);
    }
    if (kind == kPixelRoutinePoint)
    {
        static const PixelRoutine kPoint[] = {&PointRow<1>, &PointRow<2>, &PointRow<3>, &PointRow<4>};
        // The format is validated before its size is asked for. Pixels larger than four bytes have
        // no point routine.
        uint32_t bytes = IsValidImageFormat(sourceFormat) ? GetBytesPerPixel(sourceFormat) : 0;
        return bytes >= 1 && bytes <= 4 ? kPoint[bytes - 1] : nullptr;
    }
    if (kind == kPixelRoutineBilinear)
    {
        static const PixelRoutine kBilinear[] = {&BilinearRow<0>, &BilinearRow<1>, &BilinearRow<2>, &BilinearRow<3>,
                                                 &BilinearRow<4>};
        int family = KernelFamilyOf(sourceFormat);
        return family < 0 ? nullptr : kBilinear[family];
    }
    return nullptr;
}

// The scalar lookup decides whether a routine exists, and the vector rows only replace one that
// was found. Without that test, a pair with a vector row but no direct routine would be reported
// as direct here.
PixelRoutine GetPixelRoutine(int32_t sourceFormat, int32_t destinationFormat, int kind)
{
    PixelRoutine reference = GetReferencePixelRoutine(sourceFormat, destinationFormat, kind);
    if (reference && kind == kPixelRoutineConvert)
    {
        if (PixelRoutine vector = GetVectorConvertRow(IntegerIndex(sourceFormat), IntegerIndex(destinationFormat)))
            return vector;
    }
    if (reference && kind == kPixelRoutineBilinear && KernelFamilyOf(sourceFormat) == kFourByteFamily)
        return &BilinearRowFourBytes;
    return reference;
}

PixelRoutine GetFusedPixelRoutine(int32_t sourceFormat, int32_t destinationFormat)
{
    int s = IntegerIndex(sourceFormat), d = IntegerIndex(destinationFormat);
    // Pairs with ARGB32 at either end are a single step already. The rest need both halves: ABGR
    // to R565 has no direct routine, but ABGR to ARGB and ARGB to R565 exist, so it qualifies. The
    // result can still be none when the pair lacks a vector row.
    if (s < 0 || d < 0 || s == kARGB32Index || d == kARGB32Index || HasDirectRoutine(s, d) ||
        !HasDirectRoutine(s, kARGB32Index) || !HasDirectRoutine(kARGB32Index, d))
        return nullptr;
    // Widening replicates the top bits and narrowing keeps them, so eight bits in
    // between change nothing: one pass gives what the two through ARGB32 give.
    return GetVectorConvertRow(s, d);
}

PixelRoutine GetFloatPixelRoutine(int32_t sourceFormat, int32_t destinationFormat)
{
    int s = FloatIndex(sourceFormat), d = FloatIndex(destinationFormat);
    // Either index may be negative for a format outside the float list, so both are tested before
    // the array access.
    return s < 0 || d < 0 ? nullptr : kFloatTable[size_t(s) * kFloatLayoutCount + d];
}
