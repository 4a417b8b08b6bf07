// Camera culling: the validity test and the cull entry points into the culling results.
#include <cmath>

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraCullRequest.h"

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (!(r.width > 0.00001f && r.height > 0.00001f))
        return false;
    if (!(r.x < 1.0f && r.x + r.width > 0.0f && r.y < 1.0f && r.y + r.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

// Filled in with the culling results.
CullResults* CreateCameraCullResults()
{
    return nullptr;
}

void DestroyCameraCullResults(CullResults*) {}

void Camera::Cull(CullResults&, uint32_t) {}

void Camera::CullForStandaloneRender(Shader*, const core::string&, CullResults&) {}

void Camera::CustomCull(const CameraCullRequest&, CullResults&, bool) {}

int32_t Camera::GetRenderingPath() const
{
    return m_RenderingPath < 0 ? int32_t(kRenderPathForward) : m_RenderingPath;
}

void Camera::ReleaseFrameResources(CullResults*) {}
