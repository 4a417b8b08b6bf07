#pragma once
// The shell's orientation arithmetic: which interface orientation a rotation leads to, the
// transforms that turn a view to an orientation, and what a turned view's bounds become.
// Orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left.
#include <cstdint>

enum InterfaceOrientation : int32_t
{
    kInterfaceOrientationUnknown = 0,
    kInterfaceOrientationPortrait = 1,
    kInterfaceOrientationPortraitUpsideDown = 2,
    kInterfaceOrientationLandscapeRight = 3,
    kInterfaceOrientationLandscapeLeft = 4,
};

// Bit o of a mask allows orientation o (portrait 2, upside down 4, landscape right 8, left 16).
inline uint32_t OrientationMaskBit(int32_t orientation)
{
    return orientation >= 0 && orientation < 31 ? (1u << orientation) : 0u;
}

// A 2D affine transform in the platform's layout: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};
AffineTransform AffineRotation(double radians);
AffineTransform AffineConcat(const AffineTransform& first, const AffineTransform& second);
AffineTransform AffineInvert(const AffineTransform& t);

// Face up, face down and the like (above 4) read as portrait.
int32_t SanitizeOrientation(int32_t orientation);
// The orientation after rotating by the transform. A rotation that is not a multiple of 90 degrees
// is a programming error: reported, and the orientation stays.
int32_t OrientationAfterTransform(int32_t current, const AffineTransform& transform);
AffineTransform RotationTransformFor(int32_t orientation);
AffineTransform RelativeRotationTransform(int32_t from, int32_t to);

struct ViewGeometry
{
    AffineTransform transform;
    double width = 0.0, height = 0.0;
};
// The view's new transform and bounds size when it is turned to a new transform: a quarter turn
// swaps width and height.
ViewGeometry TurnView(const ViewGeometry& view, const AffineTransform& newTransform);

// On a desktop the orientation is the window's shape: a resize that turns it from taller than wide
// to wider than tall (or back) is a quarter turn, +90 degrees into landscape and -90 out of it.
// Any other resize is no turn (the identity).
AffineTransform ResizeRotationTransform(double oldWidth, double oldHeight, double newWidth, double newHeight);
