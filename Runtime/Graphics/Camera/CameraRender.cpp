// Camera rendering: render set-up, the render loop through a perform function and standalone renders.
#include "Runtime/Graphics/Camera/Camera.h"

void Camera::DefaultPerformRenderFunction::operator()(Camera*, int32_t, CullResults*) const {}

const Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Instance()
{
    static const DefaultPerformRenderFunction s_Instance;
    return s_Instance;
}

void Camera::Render(CullResults&, PassContext&, uint32_t, const PerformRenderFunction&, AfterFlaresCallback, void*) {}

bool Camera::StandaloneRender(uint32_t, Shader*, const core::string&, const PerformRenderFunction&)
{
    return false;
}

void Camera::UpdateVelocity() {}

bool Camera::AreShadowsEnabled() const
{
    return false;
}

bool Camera::StandaloneRenderDefault(uint32_t renderFlags, Shader* replacementShader,
                                     const core::string& replacementTag)
{
    return StandaloneRender(renderFlags, replacementShader, replacementTag, DefaultPerformRenderFunction::Instance());
}
