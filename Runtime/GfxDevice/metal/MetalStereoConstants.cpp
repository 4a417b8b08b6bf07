// The stereo constant images: each holds for two eye slots the projection, view,
// inverse view, view-projection, four further camera matrices, the camera
// position and the viewport scale-offset.
#include "Runtime/GfxDevice/metal/MetalStereoConstants.h"

#include <cstring>

namespace
{
// Builds byte images of stereo camera constants, ready to be copied out whole. Setters write
// matrices at fixed offsets into either a both-eyes image, which uses slot 0 for its matrices, or
// a per-eye image with one slot for each eye. Save and Restore keep one spare copy of the per-eye
// image, and CopyImage picks an image by the current eye and can blank one eye in the copy.
enum
{
    kMetalStereoProjection = 0,
    kMetalStereoView = 128,
    kMetalStereoInverseView = 256,
    kMetalStereoViewProjection = 384,
    kMetalStereoCameraPosition = 1024,
    kMetalStereoScaleOffset = 1056,
    // An index into m_Images, unlike the byte offsets above.
    kMetalStereoSaved = 2,
};

// Byte offset of slot 0 of the further matrix types; -1 for other types.
int MetalStereoMatrixOffset(int matrixType)
{
    // Each type takes 128 bytes, two slots of 64, so eye 1 of type 5 lands at 896 + 64 = 960.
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

MetalStereoConstants::MetalStereoConstants()
{
    std::memset(m_Images, 0, sizeof(m_Images));
    // Scale x, y and offset x, y for each slot. The per-eye image halves the width and moves slot
    // 1 by 0.5, so the eyes sit side by side; the both-eyes image covers the full area in both
    // slots.
    const float both[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    const float perEye[8] = {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0};
    std::memcpy(m_Images[kMetalStereoBothEyes] + kMetalStereoScaleOffset, both, sizeof(both));
    std::memcpy(m_Images[kMetalStereoPerEye] + kMetalStereoScaleOffset, perEye, sizeof(perEye));
}

// Does no range check: callers keep offset + size inside the image.
void MetalStereoConstants::Write(int image, int offset, const void* data, int size)
{
    std::memcpy(m_Images[image] + offset, data, size_t(size));
}

bool MetalStereoConstants::SetMatrix(int eye, int matrixType, const Matrix4x4f& matrix)
{
    if (eye < 0 || eye > 2)
        return false;
    // Eye 2 selects the both-eyes image and writes slot 0 there; eyes 0 and 1 are slots of the
    // per-eye image.
    const int image = eye == 2 ? kMetalStereoBothEyes : kMetalStereoPerEye;
    const int slot = eye == 2 ? 0 : eye;
    const int at = 64 * slot;
    if (matrixType == 0)
    {
        Write(image, kMetalStereoProjection + at, matrix.GetPtr(), 64);
        return true;
    }
    if (matrixType == 1)
    {
        Matrix4x4f inverse, projection;
        matrix.InvertAffine(inverse);
        // The view-projection uses the projection already stored for this slot. Writing type 0
        // does not recompute it, so the projection has to be set before the view.
        std::memcpy(projection.GetPtr(), m_Images[image] + kMetalStereoProjection + at, 64);
        const Matrix4x4f viewProjection = projection * matrix;
        Write(image, kMetalStereoView + at, matrix.GetPtr(), 64);
        Write(image, kMetalStereoInverseView + at, inverse.GetPtr(), 64);
        Write(image, kMetalStereoViewProjection + at, viewProjection.GetPtr(), 64);
        return true;
    }
    const int offset = MetalStereoMatrixOffset(matrixType);
    if (offset < 0)
        return false;
    Write(image, offset + at, matrix.GetPtr(), 64);
    if (matrixType == 5)
    {
        // Elements 12 to 14 are the matrix's translation, stored as the camera position with w =
        // 1. Position slots are 16 bytes wide, so eye 1 writes at 1040.
        const float position[4] = {matrix[12], matrix[13], matrix[14], 1.0f};
        Write(image, kMetalStereoCameraPosition + 16 * slot, position, 16);
    }
    return true;
}

void MetalStereoConstants::SetBothEyesProjection(const Matrix4x4f& deviceProjection)
{
    Write(kMetalStereoBothEyes, kMetalStereoProjection, deviceProjection.GetPtr(), 64);
}

// Nothing is derived here, unlike in SetMatrix: the caller passes a matching inverse and sets the
// view-projection separately.
void MetalStereoConstants::SetBothEyesView(const Matrix4x4f& view, const Matrix4x4f& inverseView)
{
    Write(kMetalStereoBothEyes, kMetalStereoView, view.GetPtr(), 64);
    Write(kMetalStereoBothEyes, kMetalStereoInverseView, inverseView.GetPtr(), 64);
}

void MetalStereoConstants::SetBothEyesViewProjection(const Matrix4x4f& viewProjection)
{
    Write(kMetalStereoBothEyes, kMetalStereoViewProjection, viewProjection.GetPtr(), 64);
}

// There is one saved copy, so a second Save before Restore replaces the first.
void MetalStereoConstants::Save()
{
    std::memcpy(m_Images[kMetalStereoSaved], m_Images[kMetalStereoPerEye], kMetalStereoImageSize);
    m_Saved = true;
}

// Needs an earlier Save: until then the saved image holds the constructor's zeros, scale-offset
// included.
void MetalStereoConstants::Restore()
{
    std::memcpy(m_Images[kMetalStereoPerEye], m_Images[kMetalStereoSaved], kMetalStereoImageSize);
    m_Saved = false;
}

// out must have room for kMetalStereoImageSize bytes. A hiddenEye other than 0 or 1 hides nothing;
// hiding eye 1 clears bytes 64 to 127 and 448 to 511, so positions transformed by those matrices
// collapse to zero.
void MetalStereoConstants::CopyImage(int currentEye, int hiddenEye, uint8_t* out) const
{
    std::memcpy(out, m_Images[currentEye == 2 ? kMetalStereoBothEyes : kMetalStereoPerEye], kMetalStereoImageSize);
    if (currentEye == 2 || (hiddenEye != 0 && hiddenEye != 1))
        return;
    // Only the copy is zeroed: the stored matrices come back when both eyes are drawn again.
    std::memset(out + kMetalStereoProjection + 64 * hiddenEye, 0, 64);
    std::memset(out + kMetalStereoViewProjection + 64 * hiddenEye, 0, 64);
}
