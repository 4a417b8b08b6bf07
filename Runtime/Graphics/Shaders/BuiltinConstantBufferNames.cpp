// The built-in constant-buffer names, queued by this file's static initialiser.
#include "Runtime/Graphics/Shaders/BuiltinConstantBufferNames.h"

namespace
{
// Constructs one static object whose constructor gives each property name its string, then lends
// that object out by const reference. Since it is built during static initialisation, a static
// initialiser in another source file may call the getter before these Init calls have run.
struct StereoShaderPropertyNamesRegistration
{
    StereoShaderPropertyNames names;

    StereoShaderPropertyNamesRegistration()
    {
        names.stereoGlobals.Init("OrvixStereoGlobals");
        names.stereoGlobalsLeftRight.Init("OrvixStereoGlobals_LeftRight");
        names.stereoEyeIndex.Init("OrvixStereoEyeIndex");
        names.eyeIndexLeft.Init("OrvixEyeIndex_Left");
        names.eyeIndexRight.Init("OrvixEyeIndex_Right");
        names.stereoEyeIndices.Init("OrvixStereoEyeIndices");
        names.stereoEyeIndicesLeftRight.Init("OrvixStereoEyeIndices_LeftRight");
        names.drawCallInfo.Init("OrvixDrawCallInfo");
    }
};

StereoShaderPropertyNamesRegistration s_StereoShaderPropertyNames;
} // namespace

const StereoShaderPropertyNames& GetStereoShaderPropertyNames()
{
    return s_StereoShaderPropertyNames.names;
}
