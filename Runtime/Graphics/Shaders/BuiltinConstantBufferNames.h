#pragma once
// Property IDs of the constant buffers the devices fill themselves (stereo
// matrices and eye indices, per-draw call info): registered before start-up and
// resolved when the property name registry is created.
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

struct StereoShaderPropertyNames
{
    FastPropertyName stereoGlobals;             // "OrvixStereoGlobals"
    FastPropertyName stereoGlobalsLeftRight;    // "OrvixStereoGlobals_LeftRight"
    FastPropertyName stereoEyeIndex;            // "OrvixStereoEyeIndex"
    FastPropertyName eyeIndexLeft;              // "OrvixEyeIndex_Left"
    FastPropertyName eyeIndexRight;             // "OrvixEyeIndex_Right"
    FastPropertyName stereoEyeIndices;          // "OrvixStereoEyeIndices"
    FastPropertyName stereoEyeIndicesLeftRight; // "OrvixStereoEyeIndices_LeftRight"
    FastPropertyName drawCallInfo;              // "OrvixDrawCallInfo"
};

// Every ID is -1 while the registry does not exist.
const StereoShaderPropertyNames& GetStereoShaderPropertyNames();
