#pragma once
// The stencil settings of nested masks: one stencil bit per nesting level, eight levels at most. A
// mask at depth d writes its bit where the bits of the d masks above it already match (and its
// pop material restores them after its children); a graphic under n masks draws only where all n
// bits are set. Mask and MaskableGraphic ask the stencil material cache for these.
#include <cstdint>

namespace OrvixEngine::UI
{
struct StencilSettings
{
    int32_t stencilID;
    int32_t operation;       // 0 keep, 1 zero, 2 replace
    int32_t compareFunction; // 3 equal, 8 always
    int32_t colorWriteMask;  // 15 every channel, 0 none
    int32_t readMask;
    int32_t writeMask;
};

namespace MaskStencil
{
// Masks nested deeper than this have no stencil bit left.
inline constexpr int32_t kMaxDepth = 8;

// The settings a mask at `depth` (the enabled masks above it) draws with, and those of its pop
// material; false, filling nothing, when the depth has no bit left.
bool ForMask(int32_t depth, bool showMaskGraphic, StencilSettings& mask, StencilSettings& unmask);
// What a graphic under `stencilValue` enabled masks (above 0) tests.
StencilSettings ForMaskedGraphic(int32_t stencilValue);
} // namespace MaskStencil
} // namespace OrvixEngine::UI
