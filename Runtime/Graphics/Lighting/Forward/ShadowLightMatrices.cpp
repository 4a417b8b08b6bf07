// Point and spot shadow views.
#include "Runtime/Graphics/Lighting/Forward/ShadowLightMatrices.h"

#include <algorithm>

#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"

// Builds the view and projection matrices for a point light's cube faces and for a spot light's
// frustum. Both take their near plane from the same helper and end in a view space that looks
// along negative z: the point light through its face axes, the spot light by flipping the z of its
// local space.
void GetShadowCubeFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& third)
{
    // The shadow cube shares the cubemap's face bases.
    const CubemapFaceBasis& axes = kCubemapFaceBases[std::clamp(face, 0, kShadowCubeFaceCount - 1)];
    right = axes.right;
    up = axes.up;
    third = axes.back;
}

float GetShadowNearPlane(float lightNearPlane, float range)
{
    // With range 5 the floor is min(0.05, 0.1) = 0.05, and from range 10 on it is 0.1; a larger
    // near plane of the light wins.
    return std::max(lightNearPlane, std::min(range * 0.01f, 0.1f));
}

void ComputePointShadowFace(const Vector3f& position, float range, float lightNearPlane, int face, Matrix4x4f& view,
                            Matrix4x4f& projection, Vector3f& faceDirection)
{
    Vector3f right, up, third;
    GetShadowCubeFaceAxes(face, right, up, third);
    Matrix4x4f basis = Matrix4x4f::identity;
    for (int c = 0; c < 3; ++c)
    {
        // The axes go in as rows, so the product gives a point's coordinates along them once the
        // light is moved to the origin.
        basis.Get(0, c) = right[c];
        basis.Get(1, c) = up[c];
        basis.Get(2, c) = third[c];
    }
    Matrix4x4f translate;
    translate.SetTranslate(-position);
    view = basis * translate;
    faceDirection = -third;
    projection.SetPerspective(90.0f, 1.0f, GetShadowNearPlane(lightNearPlane, range), range * 1.01f);
}

Matrix4x4f GetShadowTextureScaleBias()
{
    Matrix4x4f m = Matrix4x4f::identity;
    for (int i = 0; i < 3; ++i)
    {
        m.Get(i, i) = 0.5f;
        m.Get(i, 3) = 0.5f;
    }
    return m;
}

void ComputeSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotAngle, float range, float lightNearPlane,
                               bool reversedDepth, Matrix4x4f& view, Matrix4x4f& projection,
                               Matrix4x4f& shadowMatrix)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    view = flip * worldToLight;
    projection.SetPerspective(spotAngle, 1.0f, GetShadowNearPlane(lightNearPlane, range), range);
    // Only this copy is negated: the caller's projection keeps its plain depth, while shadowMatrix
    // matches a map with reversed depth.
    Matrix4x4f deviceProjection = projection;
    if (reversedDepth)
        for (int c = 0; c < 4; ++c)
            deviceProjection.Get(2, c) = -deviceProjection.Get(2, c);
    shadowMatrix = GetShadowTextureScaleBias() * deviceProjection * view;
}
