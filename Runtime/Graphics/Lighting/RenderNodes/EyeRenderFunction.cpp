// The default eye render function over the camera code's hooks.
#include "Runtime/Graphics/Lighting/RenderNodes/EyeRenderFunction.h"

// Holds one shared set of hooks and renders an eye by handing the parameters that one hook fills
// to the other.
static EyeRenderHooks s_EyeRenderHooks;

void SetEyeRenderHooks(const EyeRenderHooks& hooks)
{
    // The whole set is replaced, so installing a default-constructed one clears both hooks.
    s_EyeRenderHooks = hooks;
}

const EyeRenderHooks& GetEyeRenderHooks()
{
    return s_EyeRenderHooks;
}

void DefaultPerformEyeRenderFunction::operator()(Camera* camera, EyeRenderContext* context, uint32_t flags) const
{
    // Both hooks are tested before either is called, so parameters are not fetched without a
    // render to use them.
    if (camera == nullptr || context == nullptr || s_EyeRenderHooks.m_GetStereoEyeParameters == nullptr ||
        s_EyeRenderHooks.m_RenderWithStandardLoop == nullptr)
        return;
    StereoEyeParameters parameters;
    s_EyeRenderHooks.m_GetStereoEyeParameters(*camera, parameters);
    s_EyeRenderHooks.m_RenderWithStandardLoop(*camera, *context, parameters, flags);
}
