// Effective sizes of the collider kinds under their transform's scale.
#include "Modules/Physics/ColliderShapeDescriptions.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Transforms/Transform.h"

// Turns a collider's own centre, size and direction into a world-space description: kind, pose and
// full extents. The box, sphere and capsule functions first let Begin fill the pose and then work
// out the size from the lossy world scale, while the mesh function fills every field itself. Sizes
// of boxes and capsules are held above zero.
const char* const kBoxNegativeScaleMessage =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is "
    "likely to give unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the "
    "convex MeshCollider.";

namespace
{
const float kMinimumHalfExtent = 1.1920929e-7f;
const float kMinimumCapsule = 1e-5f;
// Sine and cosine of 45 degrees, the half angle of a quarter turn in a quaternion.
const float kHalfSqrt2 = 0.70710677f;

void Begin(Orvix::Component* collider, int32_t kind, const Transform& transform, const Vector3f& centre,
           ColliderShapeDescription& out)
{
    out.collider = collider;
    out.kind = kind;
    out.centre = transform.TransformPoint(centre);
    out.rotation = transform.GetRotation();
    // Cleared so that a description used before for a mesh does not keep its pointer.
    out.mesh = nullptr;
}
} // namespace

bool DescribeBoxCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                         const Vector3f& size, ColliderShapeDescription& out)
{
    Begin(collider, 1, transform, centre, out);
    const Vector3f scale = transform.GetWorldScaleLossy();
    bool negative = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float product = size[axis] * scale[axis];
        // The sign of the product counts: size 2 at scale -3 gives 6 and returns true, while size
        // -2 at scale -3 gives 6 and is not reported.
        negative = negative || product < 0.0f;
        out.size[axis] = 2.0f * std::max(std::fabs(product * 0.5f), kMinimumHalfExtent);
    }
    return negative;
}

void DescribeSphereCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                            float radius, ColliderShapeDescription& out)
{
    Begin(collider, 2, transform, centre, out);
    const Vector3f s = transform.GetWorldScaleLossy();
    // A sphere stays a sphere: radius 0.5 at scale (1, -3, 2) gives a diameter of 3 on every axis.
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    out.size[0] = out.size[1] = out.size[2] = 2.0f * std::fabs(radius) * largest;
}

void DescribeCapsuleCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                             float radius, float height, int direction, ColliderShapeDescription& out)
{
    Begin(collider, 3, transform, centre, out);
    // A direction outside 0 to 2 falls back to Y.
    const int d = direction >= 0 && direction < 3 ? direction : 1;
    // The capsule's own axis is Y: a quarter turn takes it onto X or Z.
    if (d == 0)
        out.rotation = out.rotation * Quaternionf(0.0f, 0.0f, -kHalfSqrt2, kHalfSqrt2);
    else if (d == 2)
        out.rotation = out.rotation * Quaternionf(kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2);
    const Vector3f s = transform.GetWorldScaleLossy();
    const float r = std::max(radius * std::max(std::fabs(s[(d + 1) % 3]), std::fabs(s[(d + 2) % 3])), kMinimumCapsule);
    // The height includes both caps. Radius 0.5 and height 2 at scale 1 leave a middle part of 1
    // and a size of (1, 2, 1); a height below the diameter leaves almost a sphere.
    const float l = std::max(std::max(std::fabs(height * s[d]), kMinimumCapsule) - 2.0f * r, kMinimumCapsule);
    out.size[0] = 2.0f * r;
    out.size[1] = l + 2.0f * r;
    out.size[2] = 2.0f * r;
}

void DescribeMeshCollider(Orvix::Component* collider, const Transform& transform, Mesh* mesh,
                          ColliderShapeDescription& out)
{
    out.collider = collider;
    out.kind = 0;
    out.centre = transform.GetPosition();
    out.rotation = transform.GetRotation();
    const Matrix3x3f m = transform.GetWorldRotationAndScale();
    // Takes the diagonal of the world matrix, not an extent as for the other kinds.
    for (int axis = 0; axis < 3; ++axis)
        out.size[axis] = m.Get(axis, axis);
    out.mesh = mesh;
}
