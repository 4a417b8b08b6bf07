// World, view and projection state of the device base, their conversion to the
// backend's clip space, and the hand-over to the stereo support.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Holds the world, view and projection matrices and the values derived from them. The caller's
// projection is kept as given, while a second copy is converted to the backend's clip space and
// used for the view-projection product. World-view is computed only when it is asked for. With
// stereo enabled, view and projection also go to both eyes, whose own product needs a separate
// update call. SetViewMatrix refreshes the mono product but SetProjectionMatrix does not, so set
// the projection first or call UpdateViewProjectionMatrix afterwards.
void (*g_UpdateCameraFrustumValues)(GfxDevice& device) = nullptr;

// Index into an eye's extra matrices for types 4, 5, 16 and 17; -1 otherwise.
int ExtraStereoMatrixSlot(int matrixType)
{
    switch (matrixType)
    {
    case kStereoMatrixType4: return 0;
    case kStereoMatrixType5: return 1;
    case kStereoMatrixType16: return 2;
    case kStereoMatrixType17: return 3;
    default: return -1;
    }
}

// Returns a pointer into the eye itself, so writing through it changes the stereo state. Null
// means the type cannot be set; view-projection is such a type because it is derived.
Matrix4x4f* StereoMatrixSlot(GfxStereoSupport::Eye& eye, int matrixType)
{
    if (matrixType == kStereoMatrixProjection)
        return &eye.projection;
    if (matrixType == kStereoMatrixView)
        return &eye.view;
    const int extra = ExtraStereoMatrixSlot(matrixType);
    return extra >= 0 ? &eye.extra[extra] : nullptr;
}
} // namespace

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // An odd number of negative scales mirrors the geometry and reverses its triangle winding. The
    // other bits of the type are not used here.
    SetInvertWinding((transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.worldMatrix = matrix;
    m_State.worldViewDirty = 1;
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.worldViewDirty = 1;
    m_State.builtinsDirty = 1;
    m_State.matrices[kBuiltinMatView] = matrix;
    // An affine inverse is valid only while the view matrix has no projective part.
    matrix.InvertAffine(m_State.matrices[kBuiltinMatInvView]);
    // Setting a view discards the world matrix, so callers must set the world after the view.
    m_State.worldMatrix = Matrix4x4f::identity;
    // Uses the converted projection currently stored; one set later is not in this product.
    m_State.matrices[kBuiltinMatViewProjection] = m_State.matrices[kBuiltinMatProjection] * matrix;
    m_ChangedMatrices |= kGfxChangedView;
    if (m_Stereo.stereoEnabled)
    {
        SetStereoMatrix(0, kStereoMatrixView, matrix);
        SetStereoMatrix(1, kStereoMatrixView, matrix);
    }
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.builtinsDirty = 1;
    Matrix4x4f& device = m_State.matrices[kBuiltinMatProjection];
    // The conversion works in place, so it runs on this copy and the caller's matrix stays
    // unconverted.
    device = matrix;
    GfxDevice* backend = GetBackendGfxDevicePointer();
    (backend ? backend : this)
        ->CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesOpenGLClipSpace, m_State.invertProjection != 0);
    m_State.projectionMatrix = matrix;
    m_ChangedMatrices |= kGfxChangedProjection;
    if (m_Stereo.stereoEnabled)
    {
        // The eyes get the unconverted matrix because SetStereoMatrix converts it itself; passing
        // the device matrix would convert it twice.
        SetStereoMatrix(0, kStereoMatrixProjection, matrix);
        SetStereoMatrix(1, kStereoMatrixProjection, matrix);
    }
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_State.builtinsDirty = 1;
    m_State.matrices[kBuiltinMatViewProjection] =
        m_State.matrices[kBuiltinMatProjection] * m_State.matrices[kBuiltinMatView];
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The sign changes below are a toggle, so a repeated call with the same value must stop here
    // or it would undo the flip.
    if ((m_State.invertProjection != 0) == invert)
        return;
    m_State.invertProjection = invert ? 1 : 0;
    m_State.stateDirty = 1;
    m_State.vectors[kBuiltinVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& device = m_State.matrices[kBuiltinMatProjection];
    device[5] = -device[5];
    device[13] = -device[13];
    m_ChangedMatrices |= kGfxChangedProjection;
    UpdateViewProjectionMatrix();
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    // Setting the world or the view only raises this flag, so several changes in a row cost one
    // multiplication. The returned reference is to the state's own matrix, which a later call may
    // overwrite.
    if (m_State.worldViewDirty)
    {
        m_State.worldViewMatrix = m_State.matrices[kBuiltinMatView] * m_State.worldMatrix;
        m_State.worldViewDirty = 0;
    }
    return m_State.worldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() { return m_State.worldMatrix; }
const Matrix4x4f& GfxDevice::GetViewMatrix() { return m_State.matrices[kBuiltinMatView]; }
const Matrix4x4f& GfxDevice::GetProjectionMatrix() { return m_State.projectionMatrix; }
const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() { return m_State.matrices[kBuiltinMatProjection]; }

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool openGLClipSpace, bool invertY)
{
    const bool reversedZ = GetGraphicsCaps().usesReverseZ;
    if (openGLClipSpace)
    {
        // Elements are indexed column * 4 + row, so this is the z row. Depth is symmetric around
        // zero in this clip space, and negating it is enough to swap near and far.
        if (reversedZ)
            for (int column = 0; column < 4; ++column)
                m[column * 4 + 2] = -m[column * 4 + 2];
        return;
    }
    if (invertY)
        for (int column = 0; column < 4; ++column)
            m[column * 4 + 1] = -m[column * 4 + 1];
    // Depth from [-1, 1] to [0, 1] (or [1, 0] with reversed depth).
    const float b = reversedZ ? -0.5f : 0.5f;
    // With w = 1, normal depth maps z = -1 to -0.5 + 0.5 = 0 and z = 1 to 1; reversed depth maps
    // them to 1 and 0. The w row is only read, so it still holds the original values for each
    // column.
    for (int column = 0; column < 4; ++column)
        m[column * 4 + 2] = b * m[column * 4 + 2] + 0.5f * m[column * 4 + 3];
}

void GfxDevice::SetStereoActiveEye(int eye)
{
    m_State.activeStereoEye = eye;
    m_State.stateDirty = 1;
}

void GfxDevice::UpdateStereoDeviceProjection(GfxStereoSupport::Eye& eye)
{
    // Starts again from the unconverted projection, so repeated updates do not stack conversions.
    eye.deviceProjection = eye.projection;
    GfxDevice* backend = GetBackendGfxDevicePointer();
    (backend ? backend : this)
        ->CalculateDeviceProjectionMatrix(eye.deviceProjection, GetGraphicsCaps().usesOpenGLClipSpace,
                                          m_State.invertProjection != 0);
}

// SetStereoMatrix does not call this, so the product stays old until this runs after a change of
// the eye's view or projection.
void GfxDevice::UpdateStereoViewProjectionMatrix(int eye)
{
    if (eye < 0 || eye > 1)
        return;
    GfxStereoSupport::Eye& e = m_Stereo.eyes[eye];
    e.viewProjection = e.deviceProjection * e.view;
}

void GfxDevice::SetStereoMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    // Whether a slot exists depends on the type alone, so testing eye 0 covers both eyes and the
    // pointer used in the loop cannot be null.
    if (StereoMatrixSlot(m_Stereo.eyes[0], matrixType) == nullptr)
    {
        ErrorString("Trying to set an unsupported stereo matrix.");
        return;
    }
    if (eye < 0 || eye > kStereoEyeBoth)
        return;
    for (int e = 0; e < 2; ++e)
    {
        if (eye != kStereoEyeBoth && eye != e)
            continue;
        GfxStereoSupport::Eye& target = m_Stereo.eyes[e];
        *StereoMatrixSlot(target, matrixType) = matrix;
        if (matrixType == kStereoMatrixProjection)
            UpdateStereoDeviceProjection(target);
    }
}

void GfxDevice::GetStereoMatrix(int eye, int matrixType, Matrix4x4f& out)
{
    // Any value other than 1 reads eye 0, including kStereoEyeBoth. An unsupported type leaves the
    // output untouched.
    GfxStereoSupport::Eye& source = m_Stereo.eyes[eye == 1 ? 1 : 0];
    Matrix4x4f* slot =
        matrixType == kStereoMatrixViewProjection ? &source.viewProjection : StereoMatrixSlot(source, matrixType);
    if (!slot)
    {
        ErrorString("Trying to get an unsupported stereo matrix.");
        return;
    }
    out = *slot;
}

void GfxDevice::ApplyStereoViewport()
{
    const int eye = m_State.activeStereoEye;
    if (m_Stereo.singlePassMode == 1 && (eye == 0 || eye == 1))
        SetViewport(m_Stereo.eyes[eye].viewport);
}

void GfxDevice::SetStereoViewport(int eye, const RectInt& rect)
{
    if (eye < 0 || eye > 1)
        return;
    m_Stereo.eyes[eye].viewport = rect;
    // A viewport for the inactive eye is only stored; the active one is applied at once, if the
    // single-pass mode allows it.
    if (eye == m_State.activeStereoEye)
        ApplyStereoViewport();
}

void GfxDevice::SetStereoScissorRects(const RectInt* rects)
{
    if (!rects)
        return;
    // The pointer must lead to two rectangles: both are stored whichever eye is active.
    m_Stereo.eyes[0].scissor = rects[0];
    m_Stereo.eyes[1].scissor = rects[1];
    const int eye = m_State.activeStereoEye;
    if (eye == 0 || eye == 1)
        SetScissorRect(rects[eye]);
}

void GfxDevice::SaveStereoConstants()
{
    // There is one saved set, so a second save before a restore replaces the first.
    m_Stereo.savedEyes[0] = m_Stereo.eyes[0];
    m_Stereo.savedEyes[1] = m_Stereo.eyes[1];
}

void GfxDevice::RestoreStereoConstants()
{
    m_Stereo.eyes[0] = m_Stereo.savedEyes[0];
    m_Stereo.eyes[1] = m_Stereo.savedEyes[1];
    m_State.builtinsDirty = 1;
}

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    // The view call resets the world, so the world goes last.
    m_Device.SetProjectionMatrix(m_Projection);
    // The projection has been restored by now, so the view-projection product made in this call
    // uses the right one.
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Runs last so that the hook sees all three matrices restored.
    if (g_UpdateCameraFrustumValues)
        g_UpdateCameraFrustumValues(m_Device);
}

void SetUpdateCameraFrustumValuesHook(void (*hook)(GfxDevice& device)) { g_UpdateCameraFrustumValues = hook; }

void SetupOrthoProjection(GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    device.SetProjectionMatrix(ortho);
    // Also resets the world to identity and rebuilds view-projection from the projection set just
    // above.
    device.SetViewMatrix(Matrix4x4f::identity);
}

void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}
