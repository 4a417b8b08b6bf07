// Translation tables of the Metal backend (the platform's enumeration values).
#include "Runtime/GfxDevice/metal/MetalTranslation.h"

namespace
{
template <size_t N> uint32_t Lookup(const uint32_t (&table)[N], int value, uint32_t fallback)
{
    return value >= 0 && size_t(value) < N ? table[value] : fallback;
}
} // namespace

uint32_t MetalBlendFactor(int engineFactor)
{
    // Zero, One, DestinationColor, SourceColor, OneMinusDestinationColor, SourceAlpha,
    // OneMinusSourceColor, DestinationAlpha, OneMinusDestinationAlpha, SourceAlphaSaturated, OneMinusSourceAlpha
    static const uint32_t kTable[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return Lookup(kTable, engineFactor, 0);
}

uint32_t MetalBlendOperation(int engineOperation)
{
    // Add, Subtract, ReverseSubtract, Min, Max; the logical and advanced operations add.
    static const uint32_t kTable[] = {0, 1, 2, 3, 4};
    return Lookup(kTable, engineOperation, 0);
}

uint32_t MetalDepthCompare(int engineFunction)
{
    // Always, Never, Greater, Equal, GreaterEqual, Less, NotEqual, LessEqual, Always
    static const uint32_t kTable[] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
    return Lookup(kTable, engineFunction, 7);
}

uint32_t MetalStencilCompare(int engineFunction)
{
    // Always, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always
    static const uint32_t kTable[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return Lookup(kTable, engineFunction, 7);
}

uint32_t MetalStencilOperation(int engineOperation)
{
    static const uint32_t kTable[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    return Lookup(kTable, engineOperation, 0);
}

uint32_t MetalCullMode(int engineCull)
{
    static const uint32_t kTable[] = {0, 1, 2};
    return Lookup(kTable, engineCull, 0);
}

uint32_t MetalPrimitiveType(int engineTopology)
{
    // Triangle, TriangleStrip, Triangle (quads arrive split), Line, LineStrip, Point
    static const uint32_t kTable[] = {3, 4, 3, 1, 2, 0};
    return Lookup(kTable, engineTopology, 3);
}

uint32_t MetalVertexFormat(int engineFormat, int dimension)
{
    static const uint32_t kTable[13][4] = {
        {28, 29, 30, 31}, // float
        {0, 25, 26, 27},  // half
        {0, 7, 8, 9},     // unorm8
        {0, 7, 8, 9},     // unorm8 (colour)
        {0, 10, 11, 12},  // snorm8
        {0, 22, 23, 24},  // snorm16
        {0, 16, 17, 18},  // sint16 as short
        {0, 1, 2, 3},     // uint8
        {0, 4, 5, 6},     // sint8
        {0, 19, 20, 21},  // unorm16
        {0, 13, 14, 15},  // uint16
        {36, 37, 38, 39}, // uint32
        {32, 33, 34, 35}, // sint32
    };
    if (engineFormat < 0 || engineFormat > 12 || dimension < 1 || dimension > 4)
        return 0;
    return kTable[engineFormat][dimension - 1];
}
