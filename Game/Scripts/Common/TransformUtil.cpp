// Space conversions through the transforms' own point mappings.
#include "Game/Scripts/Common/TransformUtil.h"

#include "Game/Scripts/Common/BoxHelpers.h"

using namespace OrvixEngine;

namespace
{
template <class Map> Bounds MapCorners(Bounds bounds, Map map)
{
    // Starts at the mapped centre with no size; starting from a default box at the origin would
    // stretch the result to include the origin.
    Bounds mapped = Bounds::Make(map(bounds.GetCenter()), Vector3{0.0f, 0.0f, 0.0f});
    // The result is axis-aligned again, so a turned box grows: a square of side 2 turned by 45
    // degrees about z gives a side of about 2.83.
    for (const Vector3& corner : BoxHelpers::Corners3(bounds, true))
        mapped.Encapsulate(map(corner));
    return mapped;
}
} // namespace

Vector3 TransformUtil::TransformPointBetween(Transform* to, Transform* from, Vector3 point)
{
    return to->InverseTransformPoint(from->TransformPoint(point));
}

Bounds TransformUtil::BoundsToWorld(Transform* transform, Bounds bounds)
{
    return MapCorners(bounds, [transform](Vector3 p) { return transform->TransformPoint(p); });
}

Bounds TransformUtil::BoundsToLocal(Transform* transform, Bounds bounds)
{
    return MapCorners(bounds, [transform](Vector3 p) { return transform->InverseTransformPoint(p); });
}

// Direct children win over deeper matches, but a deep match in an earlier child's subtree wins
// over a shallower one in a later child's.
Transform* TransformUtil::FindDeep(Transform* node, KestromString* name)
{
    Transform* found = node->Find(name);
    if (OrvixEngine::Object::op_Implicit(found))
        return found;
    const int32_t count = node->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* deeper = FindDeep(node->GetChild(i), name);
        if (OrvixEngine::Object::op_Implicit(deeper))
            return deeper;
    }
    return nullptr;
}
