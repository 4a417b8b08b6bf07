#pragma once
// The two images of the stereo constant buffer that shaders read in single-pass
// stereo (both eyes as one, and per eye) and the saved copy of the per-eye image.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

enum
{
    kStereoImageSize = 1088,
    kStereoImageBothEyes = 0, // image of eye value 2
    kStereoImagePerEye = 1,
    // Byte offsets in an image of eye slot 0 (slot 1 follows 64 bytes on).
    kStereoImageProjection = 0,
    kStereoImageViewProjection = 384,
};

class StereoConstants
{
public:
    StereoConstants();

    // Whether SetMatrix takes matrices of the type.
    static bool IsKnownMatrixType(int matrixType);
    // Writes a matrix of the type (0 projection in the device convention, 1 view, 4, 5, 16, 17)
    // into the image of the eye (2: both eyes, slot 0). False for other types or eyes.
    bool SetMatrix(int eye, int matrixType, const Matrix4x4f& matrix);
    // The camera's matrices into slot 0 of the both-eyes image.
    void SetBothEyesProjection(const Matrix4x4f& deviceProjection);
    void SetBothEyesView(const Matrix4x4f& view, const Matrix4x4f& inverseView);
    void SetBothEyesViewProjection(const Matrix4x4f& viewProjection);

    void Save();
    void Restore();
    bool IsSaved() const { return m_Saved; }

    // The image shaders read for the current eye (2: both eyes), with the projection and
    // view-projection of a hidden eye (0 or 1; -1 none) zeroed so its instances collapse.
    void CopyImage(int currentEye, int hiddenEye, uint8_t* out) const;
    const uint8_t* Image(int image) const { return m_Images[image]; }

private:
    void Write(int image, int offset, const void* data, int size);

    uint8_t m_Images[3][kStereoImageSize];
    bool m_Saved = false;
};
