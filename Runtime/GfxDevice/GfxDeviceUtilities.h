#pragma once
// Small device-side helpers the render loops use: the letterbox rectangle and
// the quantised LOD cross-fade value of instanced drawing.
#include "Runtime/Core/Utilities/RectInt.h"

// The largest rectangle of the source's aspect centred in the target.
RectInt GetLetterboxRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Fade values up to 0 are fading in (the value is negated); others are
// quantised to sixteenths, at most 15/16.
float QuantizeLODFade(float fade);
