// Rotation angles are rounded in single precision as the platform's code does, so transforms that
// are a hair off a quarter turn still count as one.
#include "Classes/UI/Orientation.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"

// Does quarter-turn arithmetic with affine matrices and ties it to the orientation numbers.
// RotationTransformFor gives an orientation's absolute turn, and the relative functions join the
// inverse of the old turn with the new one to get the difference. OrientationAfterTransform goes
// the other way, from a matrix to an orientation. Order matters in AffineConcat: its first
// argument is applied first.
AffineTransform AffineRotation(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

AffineTransform AffineConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    AffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

AffineTransform AffineInvert(const AffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t; // the platform answers a singular transform unchanged
    AffineTransform r;
    r.a = t.d / determinant;
    r.b = -t.b / determinant;
    r.c = -t.c / determinant;
    r.d = t.a / determinant;
    // The translation is computed from the inverted a to d, so those four must be set before it.
    r.tx = -(r.a * t.tx + r.c * t.ty);
    r.ty = -(r.b * t.tx + r.d * t.ty);
    return r;
}

int32_t SanitizeOrientation(int32_t orientation)
{
    // Zero and negative values pass through unchanged, so the result can still be unknown.
    return orientation > 4 ? kInterfaceOrientationPortrait : orientation;
}

int32_t OrientationAfterTransform(int32_t current, const AffineTransform& transform)
{
    const float degrees = static_cast<float>(std::atan2(transform.b, transform.a) * 57.29577951308232);
    // Rounding comes before the cast, which would otherwise cut 89.99999 down to 89 and fail the
    // check below.
    const int32_t rotDeg = static_cast<int32_t>(std::round(degrees));
    if (rotDeg != 0 && rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        AssertString("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return current;
    }
    // No turn returns before the range check, so an unknown orientation is not reported here.
    if (rotDeg == 0)
        return current;
    if (current < 1 || current > 4)
    {
        PrintConsole("rotation unhandled: %d\n", rotDeg);
        return current;
    }
    // Rows are indexed by orientation minus 1. Repeated +90 turns run 1, 3, 2, 4 and back to 1,
    // and the -90 row undoes each step.
    static const int32_t kPlus90[] = {3, 4, 2, 1};
    static const int32_t kMinus90[] = {4, 3, 1, 2};
    static const int32_t kHalfTurn[] = {2, 1, 4, 3};
    const int32_t* row = rotDeg == 90 ? kPlus90 : rotDeg == -90 ? kMinus90 : kHalfTurn;
    return row[current - 1];
}

AffineTransform RotationTransformFor(int32_t orientation)
{
    switch (orientation)
    {
    case kInterfaceOrientationPortraitUpsideDown: return AffineRotation(M_PI);
    case kInterfaceOrientationLandscapeRight: return AffineRotation(M_PI_2);
    case kInterfaceOrientationLandscapeLeft: return AffineRotation(-M_PI_2);
    default: return AffineTransform();
    }
}

AffineTransform RelativeRotationTransform(int32_t from, int32_t to)
{
    return AffineConcat(AffineInvert(RotationTransformFor(from)), RotationTransformFor(to));
}

ViewGeometry TurnView(const ViewGeometry& view, const AffineTransform& newTransform)
{
    const AffineTransform delta = AffineConcat(AffineInvert(view.transform), newTransform);
    ViewGeometry turned;
    turned.transform = newTransform;
    // A turn can make the sums negative, hence the absolute values. For 320 x 480 turned by +90
    // degrees, c is -1 and b is 1, so the size becomes 480 x 320.
    turned.width = std::fabs(view.width * delta.a + view.height * delta.c);
    turned.height = std::fabs(view.width * delta.b + view.height * delta.d);
    return turned;
}

AffineTransform ResizeRotationTransform(double oldWidth, double oldHeight, double newWidth, double newHeight)
{
    const bool wasLandscape = oldWidth > oldHeight;
    const bool isLandscape = newWidth > newHeight;
    // A square has no orientation, so passing through one gives no turn on the way in or out.
    if (oldWidth == oldHeight || newWidth == newHeight || wasLandscape == isLandscape)
        return AffineTransform();
    return AffineRotation(isLandscape ? M_PI_2 : -M_PI_2);
}
