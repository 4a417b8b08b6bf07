// Euler angles <-> quaternions for the six rotation orders, with the gimbal-lock fallback.
#include "Runtime/Core/Math/Quaternion.h"

// Builds one quaternion per axis from angles in radians and multiplies them in the reverse of the
// order's letters: kOrderXYZ passes qZ, qY, qX. QuaternionToEuler relies on this same convention,
// so a change to one switch needs the matching change in the other.
Quaternionf EulerToQuaternion(const Vector3f& euler, int order)
{
    const float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    const Quaternionf qX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternionf qY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternionf qZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    switch (order)
    {
    case kOrderXYZ:
        return QuaternionMultiply3(qZ, qY, qX);
    case kOrderXZY:
        return QuaternionMultiply3(qY, qZ, qX);
    case kOrderYZX:
        return QuaternionMultiply3(qX, qZ, qY);
    case kOrderYXZ:
        return QuaternionMultiply3(qZ, qX, qY);
    case kOrderZXY:
        return QuaternionMultiply3(qY, qX, qZ);
    case kOrderZYX:
        return QuaternionMultiply3(qX, qY, qZ);
    default:
        // An unknown order gives the all-zero quaternion, which is no rotation, whereas
        // QuaternionToEuler reads an unknown order as kOrderZYX.
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// asin of the clamped argument in double precision, with the sign applied before rounding.
static float SignedAsin(float sign, float value)
{
    // Rounding can push the argument slightly past 1, where asin would return NaN.
    const double clamped = std::clamp(static_cast<double>(value), -1.0, 1.0);
    return static_cast<float>(static_cast<double>(sign) * std::asin(clamped));
}

// Expects a unit quaternion, as nothing here normalises it. In each case g is half the sine of the
// middle letter's angle, up to sign, and the other two angles come from atan2. The result always
// holds the angles as x, y, z, whatever the order.
Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;
    // 2 * 0.499999 is 0.999998, so the fallback starts at a middle angle of about 89.89 degrees.
    const float kGimbalLimit = 0.499999f;

    switch (order)
    {
    case kOrderXYZ:
    {
        const float g = xz - yw;
        const float middle = SignedAsin(-1.0f, 2.0f * g);
        // Both atan2 calls have arguments scaled by the cosine of the middle angle, which vanishes
        // at gimbal lock and leaves them only rounding noise.
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (yz + xw), ww - xx - yy + zz), middle,
                            std::atan2(2.0f * (xy + zw), ww + xx - yy - zz));
        // At lock only a combination of the outer angles is determined, so every order sets its
        // first letter's angle to 0 and gives the last letter the whole turn. For y = 90 degrees
        // and z = t, p is sin(t) / 4 and qv is cos(t) / 4, so atan2 returns t.
        const float p = (xz - yw) * (xw - yz) + (yz + xw) * (xz + yw);
        const float qv = (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw);
        return Vector3f(0.0f, middle, std::atan2(p, qv));
    }
    case kOrderXZY:
    {
        const float g = xy + zw;
        const float middle = SignedAsin(1.0f, 2.0f * g);
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (xw - yz), ww - xx + yy - zz),
                            std::atan2(2.0f * (yw - xz), ww + xx - yy - zz), middle);
        // Here xw - yz vanishes at lock, so the products with xy + zw, which is near 0.5 or -0.5,
        // decide the angle.
        const float p = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
        const float qv = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
        return Vector3f(0.0f, std::atan2(p, qv), middle);
    }
    case kOrderYZX:
    {
        const float g = xy - zw;
        const float middle = SignedAsin(-1.0f, 2.0f * g);
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (yz + xw), ww - xx + yy - zz),
                            std::atan2(2.0f * (xz + yw), ww + xx - yy - zz), middle);
        const float p = (xy - zw) * (yw - xz) + (xz + yw) * (xy + zw);
        const float qv = (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw);
        return Vector3f(std::atan2(p, qv), 0.0f, middle);
    }
    case kOrderYXZ:
    {
        const float g = yz + xw;
        const float middle = SignedAsin(1.0f, 2.0f * g);
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(middle, std::atan2(2.0f * (yw - xz), ww - xx - yy + zz),
                            std::atan2(2.0f * (zw - xy), ww - xx + yy - zz));
        const float p = (yz + xw) * (xz + yw) + (yw - xz) * (yz - xw);
        const float qv = (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw);
        return Vector3f(middle, 0.0f, std::atan2(p, qv));
    }
    case kOrderZXY:
    {
        const float g = yz - xw;
        const float middle = SignedAsin(-1.0f, 2.0f * g);
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(middle, std::atan2(2.0f * (xz + yw), ww - xx - yy + zz),
                            std::atan2(2.0f * (xy + zw), ww - xx + yy - zz));
        // These are the same expressions as in kOrderXZY, but the roles are swapped: xy + zw
        // vanishes at lock and xw - yz carries the result.
        const float p = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
        const float qv = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
        return Vector3f(middle, std::atan2(p, qv), 0.0f);
    }
    case kOrderZYX:
    default:
    {
        const float g = xz + yw;
        const float middle = SignedAsin(1.0f, 2.0f * g);
        if (std::fabs(g) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (xw - yz), ww - xx - yy + zz), middle,
                            std::atan2(2.0f * (zw - xy), ww + xx - yy - zz));
        // The x angle takes the whole turn here, and z, the first letter, is 0.
        const float p = (xz + yw) * (xy + zw) + (zw - xy) * (xz - yw);
        const float qv = (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw);
        return Vector3f(std::atan2(p, qv), middle, 0.0f);
    }
    }
}
