#pragma once
// The three built-in vectors and the keyword that billboard shaders turn their quads by, set for
// every view the engine renders from; a scope puts the camera's values back after a light's views.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

class ShaderKeywordSet;
struct GfxDeviceState;

struct BillboardBasis
{
    Vector3f normal;
    Vector3f tangent;
    // Around the vertical axis, 0 .. 2π.
    float angle;
};

// From the view matrix (world to view): the tangent is the view's z axis crossed with up, or its
// x axis when it looks straight up or down.
BillboardBasis ComputeBillboardBasis(const Matrix4x4f& view);

// Sets or clears "BILLBOARD_FACE_CAMERA_POS", writes the three vectors into the built-in block
// (marking it dirty) and returns the angle.
float SetBillboardShaderValues(ShaderKeywordSet& keywords, GfxDeviceState& builtins, bool faceCameraPosition,
                               const Matrix4x4f& view, const Vector3f& position);

// The keyword's index, looked up at runtime initialisation; -1 before and when the table is full.
int GetBillboardFaceCameraPositionKeyword();
void InitBillboardKeyword();

class BillboardValuesScope
{
public:
    // Saves the three vectors and the keyword bit.
    BillboardValuesScope(ShaderKeywordSet& keywords, GfxDeviceState& builtins);
    BillboardValuesScope(const BillboardValuesScope&) = delete;
    BillboardValuesScope& operator=(const BillboardValuesScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& position);
    // Only after a Set: the saved keyword bit and vectors go back.
    void Restore();

private:
    ShaderKeywordSet& m_Keywords;
    GfxDeviceState& m_Builtins;
    Vector4f m_Saved[3];
    bool m_SavedKeyword;
    bool m_Changed;
};
