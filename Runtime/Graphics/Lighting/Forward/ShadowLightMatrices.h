#pragma once
// The view and projection a point light's six cube faces and a spot light's single view render
// their shadow maps with, and the spot light's world-to-shadow-texture matrix.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

enum
{
    kShadowCubeFaceCount = 6,
};

// Face order +X, -X, +Y, -Y, +Z, -Z; the face looks along the negated third axis.
void GetShadowCubeFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& third);
// The near plane both light types use: the light's own, but at least min(range / 100, 0.1).
float GetShadowNearPlane(float lightNearPlane, float range);
void ComputePointShadowFace(const Vector3f& position, float range, float lightNearPlane, int face, Matrix4x4f& view,
                            Matrix4x4f& projection, Vector3f& faceDirection);
// worldToLight: the light's world-to-local matrix (the light shines along its +z).
void ComputeSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotAngle, float range, float lightNearPlane,
                               bool reversedDepth, Matrix4x4f& view, Matrix4x4f& projection,
                               Matrix4x4f& shadowMatrix);
// 0.5 scale and 0.5 offset on x, y and z: clip space to texture space.
Matrix4x4f GetShadowTextureScaleBias();
