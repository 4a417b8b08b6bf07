#pragma once
// The sign shaders read from the built-in "orvix_WorldTransformParams" (its w) to flip the
// binormal of a mirrored object.
class GfxDevice;

// w becomes -1 for a mirrored world transform, else 1; the built-in values are marked changed.
void SetWorldTransformSign(GfxDevice& device, bool flipped);
