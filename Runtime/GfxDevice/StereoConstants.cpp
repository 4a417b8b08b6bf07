// The stereo constant images: each holds for two eye slots the projection, view,
// inverse view, view-projection, four further camera matrices, the camera
// position and the viewport scale-offset.
#include "Runtime/GfxDevice/StereoConstants.h"

#include <cstring>

namespace
{
// Keeps three byte images of one layout: both eyes as one, per eye, and a saved copy of the
// per-eye image. Setters write matrices at fixed offsets, and CopyImage hands out the image for
// the current eye. Setting a view through SetMatrix also derives its inverse and the
// view-projection from the projection already stored, so the projection has to be set first.
enum
{
    kStereoConstantsView = 128,
    kStereoConstantsInverseView = 256,
    kStereoConstantsCameraPosition = 1024,
    kStereoConstantsScaleOffset = 1056,
    kStereoImageSaved = 2,
};

// Byte offset of slot 0 of the further matrix types; -1 for other types.
int StereoConstantsMatrixOffset(int matrixType)
{
    // Each type takes 128 bytes, two slots of 64, so type 17 for slot 1 lies at 640 + 64 = 704.
    // The last block ends at 1024, where the camera positions begin.
    switch (matrixType)
    {
    case 16: return 512;
    case 17: return 640;
    case 4: return 768;
    case 5: return 896;
    default: return -1;
    }
}
} // namespace

StereoConstants::StereoConstants()
{
    std::memset(m_Images, 0, sizeof(m_Images));
    // Four floats per slot, scale then offset. The per-eye image gives each eye half the width and
    // shifts slot 1 by 0.5.
    const float both[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    const float perEye[8] = {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0};
    std::memcpy(m_Images[kStereoImageBothEyes] + kStereoConstantsScaleOffset, both, sizeof(both));
    std::memcpy(m_Images[kStereoImagePerEye] + kStereoConstantsScaleOffset, perEye, sizeof(perEye));
}

bool StereoConstants::IsKnownMatrixType(int matrixType)
{
    return matrixType == 0 || matrixType == 1 || StereoConstantsMatrixOffset(matrixType) >= 0;
}

void StereoConstants::Write(int image, int offset, const void* data, int size)
{
    // Nothing is range-checked here; callers must keep offset + size within the 1088 bytes of an
    // image.
    std::memcpy(m_Images[image] + offset, data, size_t(size));
}

bool StereoConstants::SetMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    if (eye < 0 || eye > 2)
        return false;
    const int image = eye == 2 ? kStereoImageBothEyes : kStereoImagePerEye;
    const int slot = eye == 2 ? 0 : eye;
    const int at = 64 * slot;
    if (matrixType == 0)
    {
        Write(image, kStereoImageProjection + at, matrix.GetPtr(), 64);
        return true;
    }
    if (matrixType == 1)
    {
        Matrix4x4f inverse, projection;
        matrix.InvertAffine(inverse);
        // Uses the projection of the same image and slot. A later projection change does not
        // refresh this product until the view is set again.
        std::memcpy(projection.GetPtr(), m_Images[image] + kStereoImageProjection + at, 64);
        const Matrix4x4f viewProjection = projection * matrix;
        Write(image, kStereoConstantsView + at, matrix.GetPtr(), 64);
        Write(image, kStereoConstantsInverseView + at, inverse.GetPtr(), 64);
        Write(image, kStereoImageViewProjection + at, viewProjection.GetPtr(), 64);
        return true;
    }
    const int offset = StereoConstantsMatrixOffset(matrixType);
    if (offset < 0)
        return false;
    Write(image, offset + at, matrix.GetPtr(), 64);
    // Type 5 also supplies the camera position: elements 12 to 14 are its translation, stored with
    // w = 1 in 16 bytes per slot.
    if (matrixType == 5)
    {
        const float position[4] = {matrix[12], matrix[13], matrix[14], 1.0f};
        Write(image, kStereoConstantsCameraPosition + 16 * slot, position, 16);
    }
    return true;
}

void StereoConstants::SetBothEyesProjection(const Matrix4x4f& deviceProjection)
{
    Write(kStereoImageBothEyes, kStereoImageProjection, deviceProjection.GetPtr(), 64);
}

void StereoConstants::SetBothEyesView(const Matrix4x4f& view, const Matrix4x4f& inverseView)
{
    // Unlike SetMatrix, nothing is derived here; the caller passes the inverse, and the
    // view-projection through its own setter.
    Write(kStereoImageBothEyes, kStereoConstantsView, view.GetPtr(), 64);
    Write(kStereoImageBothEyes, kStereoConstantsInverseView, inverseView.GetPtr(), 64);
}

void StereoConstants::SetBothEyesViewProjection(const Matrix4x4f& viewProjection)
{
    Write(kStereoImageBothEyes, kStereoImageViewProjection, viewProjection.GetPtr(), 64);
}

void StereoConstants::Save()
{
    // There is one saved copy, so a second Save replaces the first. The both-eyes image is not
    // saved.
    std::memcpy(m_Images[kStereoImageSaved], m_Images[kStereoImagePerEye], kStereoImageSize);
    m_Saved = true;
}

void StereoConstants::Restore()
{
    std::memcpy(m_Images[kStereoImagePerEye], m_Images[kStereoImageSaved], kStereoImageSize);
    m_Saved = false;
}

void StereoConstants::CopyImage(int currentEye, int hiddenEye, uint8_t* out) const
{
    std::memcpy(out, m_Images[currentEye == 2 ? kStereoImageBothEyes : kStereoImagePerEye], kStereoImageSize);
    if (currentEye == 2 || (hiddenEye != 0 && hiddenEye != 1))
        return;
    // Only the copy is zeroed: the stored matrices come back when both eyes are drawn again.
    std::memset(out + kStereoImageProjection + 64 * hiddenEye, 0, 64);
    std::memset(out + kStereoImageViewProjection + 64 * hiddenEye, 0, 64);
}
