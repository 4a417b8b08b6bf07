// The double-precision reference model of transform trees.
#include <gtest/gtest.h>

#include "Runtime/Objects/Transforms/Tests/TransformReference.h"

#include <cmath>
#include <sstream>

#include "Runtime/Objects/Transforms/Transform.h"

// Widening a float to double is exact, so comparing two converted values with == is as strict as
// comparing the floats.
RefVector ToRef(const Vector3f& v)
{
    return RefVector{v.x, v.y, v.z};
}

// The real part w goes last, at index 3; the functions below rely on that.
RefQuaternion ToRef(const Quaternionf& q)
{
    return RefQuaternion{q.x, q.y, q.z, q.w};
}

// Row-major matrix for column vectors; the formula gives a rotation only for a unit quaternion.
// For a quarter turn about z, z = w = 0.7071 gives m[0] = 0, m[1] = -1 and m[3] = 1, which takes x
// to y.
static RefMatrix3 RotationMatrix(const RefQuaternion& q)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    return RefMatrix3{1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                      2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                      2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

static RefMatrix3 Multiply(const RefMatrix3& a, const RefMatrix3& b)
{
    // The zeros matter, as the loops add into the entries.
    RefMatrix3 m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return m;
}

// For a pure rotation this is also the inverse.
static RefMatrix3 Transposed(const RefMatrix3& a)
{
    RefMatrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 3 + c] = a[c * 3 + r];
    return m;
}

static RefMatrix4 Multiply(const RefMatrix4& a, const RefMatrix4& b)
{
    RefMatrix4 m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}

static RefMatrix4 Affine(const RefMatrix3& linear, const RefVector& translation)
{
    RefMatrix4 m{};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r * 4 + c] = linear[r * 3 + c];
        m[r * 4 + 3] = translation[r];
    }
    m[15] = 1;
    return m;
}

// The product a * b applies b first and then a, matching the order of the matrix product.
static RefQuaternion Multiply(const RefQuaternion& a, const RefQuaternion& b)
{
    return RefQuaternion{
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
        a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// This is the inverse for unit quaternions only.
static RefQuaternion Conjugate(const RefQuaternion& q)
{
    return RefQuaternion{-q[0], -q[1], -q[2], q[3]};
}

// Carries a mirror past a rotation: with D the signs of s on a diagonal, the result stands for D *
// R * D, so D * R equals the result times D. Only signs count, not magnitudes. For s = (-1, 1, 1),
// y and z change sign and x stays. Applying it twice restores q, which PlacementUnder uses to go
// back.
static RefQuaternion Reflect(RefQuaternion q, const RefVector& s)
{
    if (s[1] * s[2] < 0)
        q[0] = -q[0];
    if (s[0] * s[2] < 0)
        q[1] = -q[1];
    if (s[0] * s[1] < 0)
        q[2] = -q[2];
    return q;
}

static RefVector Rotate(const RefQuaternion& q, const RefVector& v)
{
    const RefMatrix3 m = RotationMatrix(q);
    return RefVector{m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
                     m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

static double InverseScale(double s)
{
    // A collapsed axis has no inverse; 0 keeps the results finite instead of letting infinities
    // spread through the products.
    return std::fabs(s) >= 1e-9 ? 1.0 / s : 0.0;
}

static RefMatrix3 RotationScale(const RefNode& node)
{
    RefMatrix3 m = RotationMatrix(node.rotation);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 3 + c] *= node.scale[c];
    return m;
}

// diag(inverse(S)) · Rᵀ
static RefMatrix3 InverseRotationScale(const RefNode& node)
{
    RefMatrix3 m = Transposed(RotationMatrix(node.rotation));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 3 + c] *= InverseScale(node.scale[r]);
    return m;
}

RefVector MultiplyPoint(const RefMatrix4& m, const RefVector& p)
{
    RefVector out;
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
    return out;
}

RefVector Translation(const RefMatrix4& m)
{
    return RefVector{m[3], m[7], m[11]};
}

void TransformReference::ReadLocals(int node)
{
    RefNode& n = nodes[size_t(node)];
    n.translation = ToRef(n.transform->GetLocalPosition());
    n.rotation = ToRef(n.transform->GetLocalRotation());
    n.scale = ToRef(n.transform->GetLocalScale());
}

// A node belongs to its own subtree, which is what keeps Reparent from offering a node as its own
// parent.
bool TransformReference::IsInSubtree(int node, int root) const
{
    for (int n = node; n != -1; n = nodes[size_t(n)].parent)
    {
        if (n == root)
            return true;
    }
    return false;
}

int TransformReference::Depth(int node) const
{
    int depth = 0;
    for (int n = nodes[size_t(node)].parent; n != -1; n = nodes[size_t(n)].parent)
        ++depth;
    return depth;
}

RefMatrix4 TransformReference::LocalToWorld(int node) const
{
    // Nothing is cached: the chain is multiplied afresh from the node upwards, with each ancestor
    // on the left.
    RefMatrix4 m = Affine(RotationScale(nodes[size_t(node)]), nodes[size_t(node)].translation);
    for (int a = nodes[size_t(node)].parent; a != -1; a = nodes[size_t(a)].parent)
        m = Multiply(Affine(RotationScale(nodes[size_t(a)]), nodes[size_t(a)].translation), m);
    return m;
}

// Builds the inverse from the inverse of each level rather than by inverting the product. The
// node's own inverse stands leftmost, because undoing parent * child takes inverse(child) *
// inverse(parent).
RefMatrix4 TransformReference::WorldToLocal(int node) const
{
    RefMatrix4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    for (int a = node; a != -1; a = nodes[size_t(a)].parent)
    {
        const RefNode& level = nodes[size_t(a)];
        const RefMatrix3 linear = InverseRotationScale(level);
        RefVector t;
        // Undoing the translation comes before the inverse rotation and scale, so it has to be
        // passed through them. With translation 10 and scale 2, t is -5, and world 12 maps to 12 *
        // 0.5 - 5 = 1.
        for (int r = 0; r < 3; ++r)
            t[r] = -(linear[r * 3] * level.translation[0] + linear[r * 3 + 1] * level.translation[1] +
                     linear[r * 3 + 2] * level.translation[2]);
        m = Multiply(m, Affine(linear, t));
    }
    return m;
}

RefQuaternion TransformReference::WorldRotation(int node) const
{
    RefQuaternion q = nodes[size_t(node)].rotation;
    // The signs of an ancestor's scale mirror everything below it, so the rotation gathered so far
    // is reflected before the ancestor's rotation is applied. The node's own scale has no part in
    // this.
    for (int a = nodes[size_t(node)].parent; a != -1; a = nodes[size_t(a)].parent)
        q = Multiply(nodes[size_t(a)].rotation, Reflect(q, nodes[size_t(a)].scale));
    return q;
}

RefMatrix3 TransformReference::WorldRotationAndScale(int node) const
{
    RefMatrix3 rs = RotationScale(nodes[size_t(node)]);
    for (int a = nodes[size_t(node)].parent; a != -1; a = nodes[size_t(a)].parent)
        rs = Multiply(RotationScale(nodes[size_t(a)]), rs);
    // Takes the world rotation out of the full linear part. A lone node is left with its scale on
    // the diagonal; skew from ancestors shows up beside it.
    return Multiply(RotationMatrix(Conjugate(WorldRotation(node))), rs);
}

// Uses the signs of the ancestors' scales but not their magnitudes, so the length is kept. Below a
// mirrored ancestor this differs from rotating by WorldRotation, which has the mirror moved past
// the rotation.
RefVector TransformReference::TransformDirection(int node, const RefVector& direction) const
{
    RefVector d = Rotate(nodes[size_t(node)].rotation, direction);
    for (int a = nodes[size_t(node)].parent; a != -1; a = nodes[size_t(a)].parent)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (nodes[size_t(a)].scale[k] < 0)
                d[k] = -d[k];
        }
        d = Rotate(nodes[size_t(a)].rotation, d);
    }
    return d;
}

// Finds the local values that reproduce a world placement below newParent; -1 means no parent,
// which leaves an empty path and world values that pass through, with the rotation normalized.
void TransformReference::PlacementUnder(int newParent, const RefVector& position, const RefQuaternion& rotation,
                                        const RefMatrix3& worldRotationScale, RefVector& outPosition,
                                        RefQuaternion& outRotation, RefVector& outScale) const
{
    std::vector<int> path;
    for (int a = newParent; a != -1; a = nodes[size_t(a)].parent)
        path.push_back(a);
    RefVector p = position;
    RefQuaternion q = rotation;
    // Runs from the root down to the new parent, the reverse of how path was filled. Testing
    // before decrementing lets the unsigned index stop at 0 and skips an empty path.
    for (size_t k = path.size(); k-- > 0;)
    {
        const RefNode& level = nodes[size_t(path[k])];
        RefVector d{p[0] - level.translation[0], p[1] - level.translation[1], p[2] - level.translation[2]};
        // Undoes a level in reverse: translation first, then rotation, then scale.
        p = Rotate(Conjugate(level.rotation), d);
        for (int c = 0; c < 3; ++c)
            p[c] *= InverseScale(level.scale[c]);
        // The exact reversal of one step in WorldRotation, with Reflect undoing itself.
        q = Reflect(Multiply(Conjugate(level.rotation), q), level.scale);
    }
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= length;
    RefMatrix3 parentInverse{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Here the path is read from the new parent up to the root, which puts the new parent's
    // inverse leftmost.
    for (int a : path)
        parentInverse = Multiply(parentInverse, InverseRotationScale(nodes[size_t(a)]));
    // Puts back the rotation that WorldRotationAndScale took out, giving the full world linear
    // part.
    const RefMatrix3 world = Multiply(RotationMatrix(rotation), worldRotationScale);
    const RefMatrix3 local = Multiply(Transposed(RotationMatrix(q)), Multiply(parentInverse, world));
    outPosition = p;
    outRotation = q;
    // Only the diagonal fits into a local scale; any skew is dropped. Below a parent of scale 2,
    // an unskewed world scale of 2 becomes 1.
    outScale = RefVector{local[0], local[4], local[8]};
}

bool TransformReference::HasUniformAncestors(int node) const
{
    for (int a = nodes[size_t(node)].parent; a != -1; a = nodes[size_t(a)].parent)
    {
        const RefVector& s = nodes[size_t(a)].scale;
        // Signs are ignored, so (-2, 2, 2) counts as uniform: mirroring causes no skew. The node's
        // own scale is not asked about, since it acts before the rotations above it.
        if (std::fabs(s[0]) != std::fabs(s[1]) || std::fabs(s[1]) != std::fabs(s[2]))
            return false;
    }
    return true;
}

::testing::AssertionResult Near(const char* what, const float* actual, const double* expected, int count,
                                double tolerance)
{
    for (int i = 0; i < count; ++i)
    {
        const double bound = tolerance * std::max(1.0, std::fabs(expected[i]));
        // Written as a negated <= so that NaN, for which every comparison is false, counts as a
        // failure.
        if (!(std::fabs(double(actual[i]) - expected[i]) <= bound))
        {
            std::ostringstream text;
            text << what << "[" << i << "]: " << actual[i] << " vs " << expected[i];
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}
