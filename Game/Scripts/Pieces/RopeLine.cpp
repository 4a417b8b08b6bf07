// The segment's line lives on a child object of its own, so releasing it never touches the body.
#include "Game/Scripts/Pieces/RopeLine.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/GeometryTypes.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;

const char* const RopeLine::kLineObjectName = "RopeSegment";

namespace
{
const float kLineWidth = 0.3f;

// Puts a point given in the body's own space, at depth 0, through its transform. For a body at (5,
// 1) with no rotation or scaling, local (0, 2) becomes (5, 3).
Vector3 WorldOf(GameObject* body, Vector2 local)
{
    return body->get_transform()->TransformPoint(Vector3{local.x, local.y, 0.0f});
}
} // namespace

// The definition is held in a function-local static, so it is built on the first call and later
// calls return the same class.
KestromClass* RopeLine::ManagedClass()
{
    // The joint and its ends are private: a copy of the body made by a cut draws nothing of its own.
    static KestromClass* s_Class =
        ManagedClassDefinition<RopeLine>(GameImage(), "", "RopeLine", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&RopeLine::from>("from", kKestromFieldPrivate)
            .Field<&RopeLine::to>("to", kKestromFieldPrivate)
            .Field<&RopeLine::sortingLayerID>("sortingLayerID")
            .Field<&RopeLine::sortingOrder>("sortingOrder")
            .Field<&RopeLine::joint>("joint", kKestromFieldPrivate)
            .Field<&RopeLine::lineObject>("lineObject", kKestromFieldPrivate)
            .Field<&RopeLine::line>("line", kKestromFieldPrivate)
            .Method<&RopeLine::Attach>("Attach")
            .Method<&RopeLine::Release>("Release")
            .Method<&RopeLine::Update>("Update")
            .Method<&RopeLine::OnDestroy>("OnDestroy")
            .Done();
    return s_Class;
}

void RopeLine::Attach(OrvixEngine::AnchoredJoint2D* newJoint, OrvixEngine::Material* material)
{
    // A second Attach would otherwise overwrite the pointers to the earlier child object and line,
    // leaving that line drawn with nothing to remove it.
    Release();
    joint = newJoint;
    from = newJoint->get_gameObject();
    OrvixEngine::Rigidbody2D* connected = newJoint->get_connectedBody();
    // A joint may have no connected body. Then `to` stays null, and both Update and PlaceEnds
    // leave the points alone.
    to = OrvixEngine::Object::op_Implicit(connected) ? connected->get_gameObject() : nullptr;
    lineObject = GameObject::New(KestromStringFromUTF8(kLineObjectName));
    HelperObjects::MarkUnsavedTree(lineObject);
    lineObject->get_transform()->set_parent(get_transform());
    line = lineObject->AddComponent<OrvixEngine::LineRenderer>();
    HelperObjects::MarkUnsaved(line);
    // The sorting values are copied to the line here only, so a later change of the fields shows
    // after the next Attach.
    line->set_sortingLayerID(sortingLayerID);
    line->set_sortingOrder(sortingOrder);
    line->set_material(material);
    line->set_startWidth(kLineWidth);
    line->set_endWidth(kLineWidth);
    // The two points must exist before PlaceEnds writes to indexes 0 and 1.
    line->set_positionCount(2);
    PlaceEnds();
}

void RopeLine::Update()
{
    if (OrvixEngine::Object::op_Implicit(from) && OrvixEngine::Object::op_Implicit(to) &&
        OrvixEngine::Object::op_Implicit(joint))
        PlaceEnds();
}

void RopeLine::PlaceEnds()
{
    // The joint is not tested here: Attach has just read from it, and Update tests it before
    // calling.
    if (!OrvixEngine::Object::op_Implicit(line) || !OrvixEngine::Object::op_Implicit(from) ||
        !OrvixEngine::Object::op_Implicit(to))
        return;
    line->SetPosition(0, WorldOf(from, joint->get_anchor()));
    line->SetPosition(1, WorldOf(to, joint->get_connectedAnchor()));
}

void RopeLine::Release()
{
    if (OrvixEngine::Object::op_Implicit(line))
    {
        // Disabled before it is destroyed, so the line stops drawing whenever the destruction
        // itself takes effect.
        line->set_enabled(false);
        OrvixEngine::Object::Destroy(line);
        line = nullptr;
    }
    if (OrvixEngine::Object::op_Implicit(lineObject))
    {
        lineObject->SetActive(false);
        OrvixEngine::Object::Destroy(lineObject);
        lineObject = nullptr;
    }
    // The joint and the two ends are only forgotten, not destroyed, as they belong to the rope.
    // With all pointers null, Update does nothing and a repeated Release, such as the one from
    // OnDestroy, is harmless.
    joint = nullptr;
    from = nullptr;
    to = nullptr;
}

namespace
{
const KestromImageRegistrar s_RopeLineRegistrar([] { RopeLine::ManagedClass(); });
} // namespace
