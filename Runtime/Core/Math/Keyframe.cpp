// Keyframe construction for the three curve value types.
#include "Runtime/Core/Math/Keyframe.h"

// Zeroes both slopes of a key built from a time and a value, picking the SetZero overload by type;
// a quaternion slope becomes four zeros, not the identity.
static void SetZero(float& v)
{
    v = 0.0f;
}

static void SetZero(Vector3f& v)
{
    v = Vector3f::zero;
}

static void SetZero(Quaternionf& v)
{
    v = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
}

template <typename T> KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue)
{
    SetZero(inSlope);
    SetZero(outSlope);
}

template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
