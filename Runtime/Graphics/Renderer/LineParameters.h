// The line and trail renderers' shared settings: a reference-counted record that geometry jobs hold
// while the main thread edits a private copy, its defaults, its checks and the conversion of the
// two widths that older data stores in place of the width curve.
#pragma once

#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

// Corner and cap vertices beyond this many are clamped by the consistency check.
const int32_t kMaxLineRoundingVertices = 90;

class SharedLineParameters : public ThreadSharedObject<SharedLineParameters>
{
public:
    // With the defaults of SetDefaultLineParameters.
    explicit SharedLineParameters(MemoryLabel label);
    // A full copy of the settings (curve keys and gradient included) with a count of its own.
    SharedLineParameters(const SharedLineParameters& source, MemoryLabel label);

    static SharedLineParameters* Create(MemoryLabel label);
    // A record the caller alone holds: the record itself when nobody else does; else a private copy,
    // and the caller's reference to the shared one is dropped. Writers store the result back first.
    static SharedLineParameters* Unshare(SharedLineParameters* record);

    LineParameters parameters;
};

// Width multiplier 1, a width curve of one key (time 0, value 1), a white opaque gradient, no
// corner or cap vertices, alignment and texture mode 0, no lighting data.
void SetDefaultLineParameters(LineParameters& parameters);

// A negative (or NaN) width multiplier becomes 0; corner and cap vertices are held in 0..90.
void CheckLineParametersConsistency(LineParameters& parameters);

// The width settings of data that stored a start and an end width: the multiplier is the larger
// width when that exceeds 1, else 1, and the curve goes from start to end divided by it.
void SetLineWidthsFromEnds(LineParameters& parameters, float startWidth, float endWidth);

// The colour settings of data that stored a start and an end colour: colour and alpha keys at 0 and 1,
// each channel the byte divided by 255.
void SetLineColorsFromEnds(LineParameters& parameters, PackedColorRGBA startColor, PackedColorRGBA endColor);
