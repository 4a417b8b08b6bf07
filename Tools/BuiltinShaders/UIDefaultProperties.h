#pragma once
// The material properties and keyword through which "UI/Default" takes its stencil test, stencil
// writes, colour writes and alpha clipping from each material: the shader declares them and its
// pass state reads them; the UI package's stencil material cache writes them. One list for both,
// so a renamed property cannot leave the masks writing names the shader no longer reads.
namespace UIDefaultProperties
{
// Floats holding the device's numbers: the reference, the operation on pass (0 keep, 1 zero,
// 2 replace), the comparison (3 equal, 8 always), the read and write masks (0..255) and the colour
// write mask (15 every channel, 0 none).
inline constexpr char kStencilRef[] = "_StencilRef";
inline constexpr char kStencilPassOp[] = "_StencilPassOp";
inline constexpr char kStencilCompare[] = "_StencilCompare";
inline constexpr char kStencilReadMask[] = "_StencilReadMask";
inline constexpr char kStencilWriteMask[] = "_StencilWriteMask";
inline constexpr char kColorWriteMask[] = "_ColorWriteMask";
// Optional: 1 while the alpha-clip variant draws, for materials that also read it as a value.
inline constexpr char kAlphaClipOn[] = "_AlphaClipOn";
// The keyword of the variant that discards (nearly) transparent fragments, so a mask's shape
// writes the stencil only where it is visible.
inline constexpr char kAlphaClipKeyword[] = "UI_ALPHA_CLIP";
} // namespace UIDefaultProperties
