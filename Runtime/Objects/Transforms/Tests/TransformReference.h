#pragma once
// A plain double-precision model of a transform forest, computed the
// straightforward way (matrix products, explicit walks), for comparing the
// hierarchy's single-precision results against.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Transform;

typedef std::array<double, 3> RefVector;
typedef std::array<double, 4> RefQuaternion; // x, y, z, w
typedef std::array<double, 9> RefMatrix3;    // row-major
typedef std::array<double, 16> RefMatrix4;   // row-major, affine

struct RefNode
{
    int parent = -1;
    RefVector translation{0, 0, 0};
    RefQuaternion rotation{0, 0, 0, 1};
    RefVector scale{1, 1, 1};
    Transform* transform = nullptr;
};

class TransformReference
{
public:
    std::vector<RefNode> nodes;

    // The node's local values read from its transform (exactly as stored).
    void ReadLocals(int node);
    bool IsInSubtree(int node, int root) const;
    int Depth(int node) const;

    RefMatrix4 LocalToWorld(int node) const;
    RefMatrix4 WorldToLocal(int node) const;
    RefQuaternion WorldRotation(int node) const;
    // Inverse world rotation times the world rotation-scale product.
    RefMatrix3 WorldRotationAndScale(int node) const;
    RefVector TransformDirection(int node, const RefVector& direction) const;
    // Local values that put `node` at the world placement under `newParent` (-1 for none).
    void PlacementUnder(int newParent, const RefVector& position, const RefQuaternion& rotation,
                        const RefMatrix3& worldRotationScale, RefVector& outPosition, RefQuaternion& outRotation,
                        RefVector& outScale) const;
    // Only uniform scales on the node's ancestors (no skew can arise).
    bool HasUniformAncestors(int node) const;
};

RefVector ToRef(const Vector3f& v);
RefQuaternion ToRef(const Quaternionf& q);
RefVector MultiplyPoint(const RefMatrix4& m, const RefVector& p);
RefVector Translation(const RefMatrix4& m);

// |actual - expected| within tolerance x max(1, |expected|) per component.
::testing::AssertionResult Near(const char* what, const float* actual, const double* expected, int count,
                                double tolerance);
