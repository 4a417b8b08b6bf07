// Billboard basis, its built-in vectors and keyword, and the scope that restores them.
#include "Runtime/Graphics/Renderer/BillboardValues.h"

#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Normal, tangent, camera parameters: next to each other in the built-in block.
const char* const kBillboardVectorNames[3] = {"orvix_BillboardNormal", "orvix_BillboardTangent",
                                              "orvix_BillboardCameraParams"};

// Stays kNoShaderKeyword until InitBillboardKeyword runs. GetKeyword and SetKeyword test for a
// negative index first, so until then the keyword reads as off and writes to it are dropped.
int s_FaceCameraPositionKeyword = kNoShaderKeyword;

struct BillboardPropertyNames
{
    BillboardPropertyNames()
    {
        info.Init("orvix_BillboardInfo");
        size.Init("orvix_BillboardSize");
        imageTexCoords.Init("orvix_BillboardImageTexCoords");
    }
    FastPropertyName info;
    FastPropertyName size;
    FastPropertyName imageTexCoords;
};
BillboardPropertyNames s_BillboardPropertyNames;

// Returns a pointer into the caller's built-in block, or null when the name is unknown or its
// index falls outside the vector array. Callers skip a null slot. The argument indexes the name
// table unchecked, so it must be 0 to 2.
Vector4f* FindBillboardVector(GfxDeviceState& builtins, int which)
{
    int index = -1;
    if (!FindBuiltinVectorParam(kBillboardVectorNames[which], &index) || index < 0 || index >= kBuiltinVectorCount)
        return nullptr;
    return &builtins.vectors[index];
}

bool GetKeyword(const ShaderKeywordSet& keywords)
{
    const int keyword = s_FaceCameraPositionKeyword;
    return keyword >= 0 && keywords.IsEnabled(keyword);
}

void SetKeyword(ShaderKeywordSet& keywords, bool on)
{
    if (s_FaceCameraPositionKeyword >= 0)
        keywords.Set(s_FaceCameraPositionKeyword, on);
}

void InitBillboardKeywordHook(void*)
{
    InitBillboardKeyword();
}
void CleanupBillboardKeywordHook(void*)
{
    s_FaceCameraPositionKeyword = kNoShaderKeyword;
}
// After the keyword registry (order -1).
RegisterRuntimeInitializeAndCleanup s_BillboardKeywordHooks(&InitBillboardKeywordHook, &CleanupBillboardKeywordHook, 0);
} // namespace

BillboardBasis ComputeBillboardBasis(const Matrix4x4f& view)
{
    const Vector3f z(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    const Vector3f x(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));
    BillboardBasis basis;
    // With y at zero the tangent stays horizontal, so billboards turn only about the vertical
    // axis. A view z axis of (0, 0, 1) gives (-1, 0, 0).
    Vector3f tangent(-z.z, 0.0f, z.x);
    // This holds the squared length: the 1e-6 limit means a horizontal length of 0.001, and the
    // division below still needs the square root.
    const float tangentLength = SqrMagnitude(tangent);
    if (tangentLength <= 1e-6f)
        tangent = x;
    else
        tangent = tangent / std::sqrt(tangentLength);
    basis.tangent = tangent;
    // A quarter turn of the tangent about the vertical, which in the usual case gives the
    // normalised horizontal part of the view's z axis. Tangent (-1, 0, 0) gives normal (0, 0, 1).
    const Vector3f normal(tangent.z, 0.0f, -tangent.x);
    const float normalLength = Magnitude(normal);
    // The fallback tangent is used as it comes, so its horizontal part can be shorter than one or
    // zero; a zero normal is kept rather than divided by zero.
    basis.normal = normalLength > 0.0f ? normal / normalLength : normal;
    float angle = std::atan2(-tangent.x, tangent.z);
    // atan2 returns -π to π, so negative angles move up one turn. Tangent (1, 0, 0) gives -π/2,
    // stored as about 4.712.
    if (angle < 0.0f)
        angle += 6.2831855f;
    basis.angle = angle;
    return basis;
}

float SetBillboardShaderValues(ShaderKeywordSet& keywords, GfxDeviceState& builtins, bool faceCameraPosition,
                               const Matrix4x4f& view, const Vector3f& position)
{
    SetKeyword(keywords, faceCameraPosition);
    const BillboardBasis basis = ComputeBillboardBasis(view);
    // Must keep the order of kBillboardVectorNames, since the loop pairs value and name by index.
    // The angle travels in the w of the camera parameters.
    const Vector4f values[3] = {Vector4f(basis.normal.x, basis.normal.y, basis.normal.z, 0.0f),
                                Vector4f(basis.tangent.x, basis.tangent.y, basis.tangent.z, 0.0f),
                                Vector4f(position.x, position.y, position.z, basis.angle)};
    for (int i = 0; i < 3; ++i)
    {
        if (Vector4f* slot = FindBillboardVector(builtins, i))
            *slot = values[i];
    }
    builtins.builtinsDirty = 1;
    return basis.angle;
}

int GetBillboardFaceCameraPositionKeyword()
{
    return s_FaceCameraPositionKeyword;
}

void InitBillboardKeyword()
{
    s_FaceCameraPositionKeyword = GetOrAddShaderKeyword("BILLBOARD_FACE_CAMERA_POS");
}

// Captures the state once, here, so several Set calls still restore to what was there before the
// first. Both references must outlive the scope, and the owner has to call Restore itself, as
// destruction does not.
BillboardValuesScope::BillboardValuesScope(ShaderKeywordSet& keywords, GfxDeviceState& builtins)
    : m_Keywords(keywords), m_Builtins(builtins), m_SavedKeyword(GetKeyword(keywords)), m_Changed(false)
{
    for (int i = 0; i < 3; ++i)
    {
        const Vector4f* slot = FindBillboardVector(builtins, i);
        // The zeros are only a filler for a vector without a slot; Restore looks the slot up again
        // and skips it if it is still missing.
        m_Saved[i] = slot != nullptr ? *slot : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void BillboardValuesScope::Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& position)
{
    SetBillboardShaderValues(m_Keywords, m_Builtins, faceCameraPosition, view, position);
    m_Changed = true;
}

void BillboardValuesScope::Restore()
{
    if (!m_Changed)
        return;
    SetKeyword(m_Keywords, m_SavedKeyword);
    for (int i = 0; i < 3; ++i)
    {
        if (Vector4f* slot = FindBillboardVector(m_Builtins, i))
            *slot = m_Saved[i];
    }
    m_Builtins.builtinsDirty = 1;
}
