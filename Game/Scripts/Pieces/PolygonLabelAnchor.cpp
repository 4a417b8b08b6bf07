// Label placement inside an outline.
#include "Game/Scripts/Pieces/PolygonLabelAnchor.h"

#include <algorithm>

#include "Game/Scripts/Common/BoxHelpers.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Geometry/PolygonMass.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::Bounds;

namespace
{
// After 41 shrinks by 0.9 a box has about 1.3 percent of its starting size, so the loop ends even
// for a box that can never fit.
const int kFitTries = 41;

// Compares x and y only. Touching edges count as outside, so a box exactly as wide as the frame
// fails and gets shrunk once more.
bool StrictlyInside(const Bounds& box, const Bounds& frame)
{
    const Vector3 min = box.GetMin(), max = box.GetMax();
    const Vector3 frameMin = frame.GetMin(), frameMax = frame.GetMax();
    return min.x > frameMin.x && min.y > frameMin.y && max.x < frameMax.x && max.y < frameMax.y;
}

// One factor scales each side about a fixed centre, so the label box keeps its proportions and
// position.
Bounds Resized(const Bounds& box, float factor)
{
    const Vector3 size = box.GetSize();
    return Bounds::Make(box.GetCenter(), Vector3{size.x * factor, size.y * factor, size.z * factor});
}
} // namespace

KestromClass* PolygonLabelAnchor::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PolygonLabelAnchor>(GameImage(), "", "PolygonLabelAnchor", nullptr)
            .Field<&PolygonLabelAnchor::owner>("owner", kKestromFieldPrivate)
            .Field<&PolygonLabelAnchor::mesh>("mesh", kKestromFieldPrivate)
            .Method<&PolygonLabelAnchor::GetAnchor>("GetAnchor")
            .Method<&PolygonLabelAnchor::FitBounds>("FitBounds")
            .Method<&PolygonLabelAnchor::GetEdgeAnchor>("GetEdgeAnchor")
            .Done();
    return s_Class;
}

PolygonLabelAnchor* PolygonLabelAnchor::New(OrvixEngine::Transform* owner, PolygonMesh* mesh)
{
    auto* anchor = static_cast<PolygonLabelAnchor*>(KestromAllocateObject(ManagedClass()));
    anchor->owner = owner;
    // The mesh builder is held rather than its path, because PolygonMesh::Init deletes the old
    // path and puts in a new one; a stored path pointer would dangle after that.
    anchor->mesh = mesh;
    return anchor;
}

Vector2 PolygonLabelAnchor::GetAnchor()
{
    MassProperties props;
    // The points are read on each call, so the anchor follows the latest rescale. The density of 1
    // does not matter to the centre of a uniform shape. A mesh without a path raises here.
    PolygonMass::FromPoints(NotNull(NotNull(mesh)->get_Path())->get_Points(), props, 1.0f);
    return props.center;
}

Bounds PolygonLabelAnchor::FitBounds(OrvixEngine::Transform* target, Bounds box)
{
    Outline outline;
    for (const Vector2& point : NotNull(NotNull(mesh)->get_Path())->get_Points())
    {
        // The outline is brought into target's space, rather than the box into the owner's, so the
        // returned box can be used by target directly.
        const Vector3 local = TransformUtil::TransformPointBetween(target, owner, Vector3{point.x, point.y, 0.0f});
        outline.push_back({local.x, local.y});
    }
    return FitBoxInside(outline, box);
}

Bounds PolygonLabelAnchor::FitBoxInside(OutlineView outline, Bounds box)
{
    const Bounds frame = Resized(PolygonMath::GetBounds(outline), kFitFactor);
    if (StrictlyInside(box, frame))
    {
        const Vector3 size = box.GetSize(), frameSize = frame.GetSize();
        // The larger ratio makes the box cover the frame in both directions, and the loop then
        // shrinks it to the largest step that fits. In a 9 by 9 frame, a centred 3 by 1 box has
        // ratios 3 and 9, grows to 27 by 9, and passes the frame test after 11 shrinks, at about
        // 8.5 by 2.8. A box not strictly inside the frame skips the growth and is only shrunk.
        box = Resized(box, std::max(frameSize.x / size.x, frameSize.y / size.y));
    }
    for (int i = 0; i < kFitTries; ++i)
    {
        const std::array<Vector2, 4> corners = BoxHelpers::Corners2(box, true);
        // The frame test alone is not enough: a triangle's sides run through its own bounds, so a
        // box can lie inside the frame and still cross the outline.
        if (StrictlyInside(box, frame) && !PolygonOps::OutlinesCross(outline, corners))
            break;
        box = Resized(box, kFitFactor);
    }
    // When the tries run out, the last and smallest box is returned without any sign that it did
    // not fit.
    return box;
}

Vector2 PolygonLabelAnchor::GetEdgeAnchor()
{
    KestromThrowCorlib("NotImplementedException", "The method or operation is not implemented.");
}

namespace
{
const KestromImageRegistrar s_PolygonLabelAnchorRegistrar([] { PolygonLabelAnchor::ManagedClass(); });
} // namespace
