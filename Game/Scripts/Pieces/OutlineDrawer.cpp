// Edge segments shortened by 0.01 at both ends, so neighbouring lines do not overlap at the corners.
#include "Game/Scripts/Pieces/OutlineDrawer.h"

#include <cmath>
#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;
using OrvixEngine::Quaternion;
using OrvixEngine::Transform;

const char* const OutlineDrawer::kEdgeName = "OutlineEdge";
const char* const OutlineDrawer::kCornerName = "OutlineCorner";

namespace
{
const float kEdgeInset = 0.01f;

// The parent is set before the local position and rotation, so both are measured in the owner's
// space. The name matters as well, because Clear finds the decorations by it.
GameObject* CloneUnder(GameObject* prefab, const char* name, GameObject* owner, Vector3 localPosition)
{
    GameObject* clone = OrvixEngine::Object::CloneObject(prefab);
    clone->set_name(KestromStringFromUTF8(name));
    Transform* transform = clone->get_transform();
    transform->set_parent(owner->get_transform());
    transform->set_localPosition(localPosition);
    transform->set_localRotation(Quaternion::Identity());
    return clone;
}

// Unit vector from one point to the other: (0, 0) to (3, 4) has length 5 and gives (0.6, 0.8).
// Points no more than 1e-5 apart give a zero vector instead of a division by almost nothing, so
// their edge gets no inset.
Vector2 Direction(Vector2 from, Vector2 to)
{
    const Vector2 d = Subtract(to, from);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 1e-5f ? Times(d, 1.0f / length) : Vector2{0.0f, 0.0f};
}
} // namespace

KestromClass* OutlineDrawer::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<OutlineDrawer>(GameImage(), "", "OutlineDrawer", nullptr)
                                       .Field<&OutlineDrawer::owner>("owner", kKestromFieldPrivate)
                                       .Field<&OutlineDrawer::edgePrefab>("edgePrefab", kKestromFieldPrivate)
                                       .Field<&OutlineDrawer::cornerPrefab>("cornerPrefab", kKestromFieldPrivate)
                                       .Field<&OutlineDrawer::edges>("edges", kKestromFieldPrivate)
                                       .Field<&OutlineDrawer::corners>("corners", kKestromFieldPrivate)
                                       .Method<&OutlineDrawer::Construct>(".ctor")
                                       .Method<&OutlineDrawer::Setup>("Setup")
                                       .Method<&OutlineDrawer::Clear>("Clear")
                                       .Done();
    return s_Class;
}

OutlineDrawer* OutlineDrawer::New()
{
    auto* drawer = static_cast<OutlineDrawer*>(KestromAllocateObject(ManagedClass()));
    drawer->Construct();
    return drawer;
}

void OutlineDrawer::Construct()
{
    edges = ManagedList<OrvixEngine::LineRenderer>::New();
    corners = ManagedList<OrvixEngine::SpriteRenderer>::New();
}

// Only stores the references and draws nothing. Clear searches the current owner's children, so
// call it before switching to another owner, or the old one keeps its decorations.
void OutlineDrawer::Setup(GameObject* newOwner, GameObject* newEdgePrefab, GameObject* newCornerPrefab)
{
    owner = newOwner;
    edgePrefab = newEdgePrefab;
    cornerPrefab = newCornerPrefab;
}

void OutlineDrawer::Draw(const PolygonPath& path)
{
    using OrvixEngine::Object;
    // This test comes before Clear, so a missing prefab also leaves the earlier decorations in
    // place.
    if (!Object::op_Implicit(owner) || !Object::op_Implicit(edgePrefab) || !Object::op_Implicit(cornerPrefab))
        return;
    Clear();
    const Outline& points = path.get_Points();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 cur = points[i];
        // The outline is a closed ring: edge i runs from point i - 1 to point i, and point 0 pairs
        // with the last one. Four points give edges 3-0, 0-1, 1-2 and 2-3; an empty path gives
        // none.
        const Vector2 prev = points[i == 0 ? n - 1 : i - 1];
        GameObject* edge = CloneUnder(edgePrefab, kEdgeName, owner, Vector3{0.0f, 0.0f, 0.0f});
        OrvixEngine::LineRenderer* line = NotNull(edge->GetComponent<OrvixEngine::LineRenderer>());
        line->set_positionCount(2);
        edges->Add(line);
        // d points from cur back to prev, hence the opposite signs below. With prev (0, 0) and cur
        // (1, 0), d is (-1, 0) and the line runs from (0.01, 0) to (0.99, 0).
        const Vector2 d = Direction(cur, prev);
        const Vector2 from = Subtract(prev, Times(d, kEdgeInset));
        const Vector2 to = Add(cur, Times(d, kEdgeInset));
        line->SetPosition(0, Vector3{from.x, from.y, 0.0f});
        line->SetPosition(1, Vector3{to.x, to.y, 0.0f});
        GameObject* corner = CloneUnder(cornerPrefab, kCornerName, owner, Vector3{cur.x, cur.y, 0.0f});
        corners->Add(corner->GetComponent<OrvixEngine::SpriteRenderer>());
    }
}

void OutlineDrawer::Clear()
{
    if (!OrvixEngine::Object::op_Implicit(owner))
        return;
    Transform* node = owner->get_transform();
    // The count is read once and the indices run upwards, which holds only because Destroy takes
    // effect later and leaves the child list unchanged during the loop.
    const int32_t count = node->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* child = node->GetChild(i)->get_gameObject();
        const std::string name = KestromStringToUTF8(child->get_name());
        // Matching goes by name and not by the lists, so a child with either name is removed even
        // if this drawer never listed it.
        if ((name == kEdgeName || name == kCornerName) && OrvixEngine::Application::get_isPlaying())
            OrvixEngine::Object::Destroy(child);
    }
    edges->Clear();
    corners->Clear();
}

namespace
{
const KestromImageRegistrar s_OutlineDrawerRegistrar([] { OutlineDrawer::ManagedClass(); });
} // namespace
