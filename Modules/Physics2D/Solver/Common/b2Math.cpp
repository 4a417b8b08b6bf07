// Matrix solves and sweep operations of the 2D solver. Every solve uses the
// determinant's reciprocal only when it is non-zero, so singular input gives zero.
#include "Modules/Physics2D/Solver/Common/b2Math.h"

b2Vec3 b2Mat33::Solve33(const b2Vec3& b) const
{
    float det = b2Dot(ex, b2Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    b2Vec3 x;
    x.x = det * b2Dot(b, b2Cross(ey, ez));
    x.y = det * b2Dot(ex, b2Cross(b, ez));
    x.z = det * b2Dot(ex, b2Cross(ey, b));
    return x;
}

void b2Mat33::GetInverse22(b2Mat33* out) const
{
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;

    out->ex.x = det * d;
    out->ey.x = -det * b;
    out->ex.z = 0.0f;
    out->ex.y = -det * c;
    out->ey.y = det * a;
    out->ey.z = 0.0f;
    out->ez.x = 0.0f;
    out->ez.y = 0.0f;
    out->ez.z = 0.0f;
}

void b2Mat33::GetSymInverse33(b2Mat33* out) const
{
    float det = b2Dot(ex, b2Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;

    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;

    out->ex.x = det * (a22 * a33 - a23 * a23);
    out->ex.y = det * (a13 * a23 - a12 * a33);
    out->ex.z = det * (a12 * a23 - a13 * a22);

    out->ey.x = out->ex.y;
    out->ey.y = det * (a11 * a33 - a13 * a13);
    out->ey.z = det * (a13 * a12 - a11 * a23);

    out->ez.x = out->ex.z;
    out->ez.y = out->ey.z;
    out->ez.z = det * (a11 * a22 - a12 * a12);
}

void b2Sweep::GetTransform(b2Transform* xf, float beta) const
{
    xf->p = (1.0f - beta) * c0 + beta * c;
    float angle = (1.0f - beta) * a0 + beta * a;
    xf->q.Set(angle);
    xf->p -= b2Mul(xf->q, localCenter);
}

void b2Sweep::Advance(float alpha)
{
    // alpha0 below 1 is an invariant of the sweep; guard the division all the same.
    float remaining = 1.0f - alpha0;
    float beta = remaining > 0.0f ? (alpha - alpha0) / remaining : 0.0f;
    c0 += beta * (c - c0);
    a0 += beta * (a - a0);
    alpha0 = alpha;
}

void b2Sweep::Normalize()
{
    float d = b2_twoPi * floorf(a0 * b2_invTwoPi);
    a0 -= d;
    a -= d;
}
