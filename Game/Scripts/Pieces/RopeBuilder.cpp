// Segment count: the rope length times segmentsPerUnit, rounded up, in single precision as the
// scripts compute it (7 units at 0.3 give 2.1000001, so three segments).
#include "Game/Scripts/Pieces/RopeBuilder.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Game/Scripts/Pieces/IRopeOwner.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;
using OrvixEngine::Rigidbody2D;
using OrvixEngine::SpringJoint2D;

const char* const RopeBuilder::kMissingLineMessage = "The rope's link prefab has no RopeLine; the rope is not built";

namespace
{
Vector2 WorldAnchor(GameObject* body, Vector2 anchor)
{
    // Anchors are kept in the body's own space, while the chain is laid out in the world plane, so
    // z is dropped.
    const Vector3 world = body->get_transform()->TransformPoint(Vector3{anchor.x, anchor.y, 0.0f});
    return Vector2{world.x, world.y};
}

bool HoldsAnchor(GameObject* piece, Vector2 anchor)
{
    // The anchor is compared with the outline without conversion, which relies on the piece
    // keeping the local space of the body that was cut. A piece without a shape, mesh or path
    // counts as not holding it.
    PolygonShape* shape = piece->GetComponent<PolygonShape>();
    if (!OrvixEngine::Object::op_Implicit(shape) || shape->get_Mesh() == nullptr ||
        shape->get_Mesh()->get_Path() == nullptr)
        return false;
    return PolygonOps::ContainsPoint(shape->get_Mesh()->get_Path()->get_Points(), true, anchor);
}
} // namespace

KestromClass* RopeBuilder::ManagedClass()
{
    // BuildChain and ClearChain take the Connect and Clear slots that RopeBase dispatches through.
    // Detach has no override here, so BaseDetach runs for it.
    static KestromClass* s_Class =
        ManagedClassDefinition<RopeBuilder>(GameImage(), "", "RopeBuilder", ManagedClassOf<RopeBase>())
            .Field<&RopeBuilder::linkMass>("linkMass")
            .Field<&RopeBuilder::massStep>("massStep")
            .Field<&RopeBuilder::dampingRatio>("dampingRatio")
            .Field<&RopeBuilder::frequency>("frequency")
            .Field<&RopeBuilder::lineMaterial>("lineMaterial")
            .Field<&RopeBuilder::firstLine>("firstLine", kKestromFieldPrivate)
            .Field<&RopeBuilder::lastLine>("lastLine", kKestromFieldPrivate)
            .Field<&RopeBuilder::segmentDistance>("segmentDistance", kKestromFieldPrivate)
            .Method<&RopeBuilder::Construct>(".ctor")
            .Method<&RopeBuilder::BuildChain>("Connect", kKestromMethodVirtual)
            .Overriding()
            .Method<&RopeBuilder::ClearChain>("Clear", kKestromMethodVirtual)
            .Overriding()
            .Method<&RopeBuilder::BeforeBodyCut>("BeforeBodyCut")
            .Method<&RopeBuilder::AfterBodyCut>("AfterBodyCut")
            .Method<&RopeBase::BodyRemoved>("BodyRemoved")
            .Method<&RopeBase::IsAttachedTo>("IsAttachedTo")
            .Method<&RopeBase::PieceSettled>("PieceSettled")
            .Method<&RopeBase::SaveDrags>("SaveDrags")
            .Implementing(ManagedClassOf<IRopeOwner>())
            .Done();
    return s_Class;
}

void RopeBuilder::Construct()
{
    // The base goes first because it creates the links list.
    RopeBase::Construct();
    linkMass = 0.1256f;
    massStep = 2.0f;
    dampingRatio = 1.0f;
    frequency = 10.0f;
}

bool RopeBuilder::PrefabUsable(int32_t segments) const
{
    const bool present = OrvixEngine::Object::op_Implicit(linkPrefab);
    // A single segment is one joint from A to B with no link to clone, so it can do without a
    // prefab and is then not drawn.
    if (!present && segments < 2)
        return true;
    // A prefab that is present needs a RopeLine even for one segment, because MakeFirstJoint
    // copies its sorting values.
    if (present && linkPrefab->GetComponent<RopeLine>() != nullptr)
        return true;
    OrvixEngine::Debug::LogErrorMessageInContext(&KestromStringFromUTF8(kMissingLineMessage)->object,
                                                 const_cast<RopeBuilder*>(this));
    return false;
}

void RopeBuilder::SetJoint(SpringJoint2D* joint) const
{
    // BuildChain must have set segmentDistance by now. A first joint remade after a cut reuses
    // that value, so the segment keeps its length.
    joint->set_distance(segmentDistance);
    joint->set_frequency(frequency);
    joint->set_dampingRatio(dampingRatio);
}

void RopeBuilder::MakeFirstJoint()
{
    // The joint is left unconnected: BuildChain links it to the next body, and AfterBodyCut to the
    // one saved before the cut. It goes on whatever bodyA names at this moment.
    firstJoint = bodyA->AddComponent<SpringJoint2D>();
    HelperObjects::MarkUnsaved(firstJoint);
    firstJoint->set_anchor(anchorA);
    SetJoint(firstJoint);
    if (Rigidbody2D* body = bodyA->GetComponent<Rigidbody2D>())
    {
        if (angularDragA != 0.0f)
            body->set_angularDrag(angularDragA);
        if (dragA != 0.0f)
            body->set_drag(dragA);
    }
    if (!OrvixEngine::Object::op_Implicit(linkPrefab))
        return;
    // Read without a test because PrefabUsable refused a prefab without a RopeLine before the
    // chain was built.
    RopeLine* pattern = linkPrefab->GetComponent<RopeLine>();
    firstLine = bodyA->AddComponent<RopeLine>();
    firstLine->sortingLayerID = pattern->sortingLayerID;
    firstLine->sortingOrder = pattern->sortingOrder;
    HelperObjects::MarkUnsaved(firstLine);
}

void RopeBuilder::BuildChain()
{
    // Clearing first lets a repeated Connect replace the old chain. It also happens when a body is
    // missing, so the rope then ends up with no chain.
    ClearChain();
    if (!HasBothBodies())
        return;
    const Vector2 pA = WorldAnchor(bodyA, anchorA);
    const Vector2 pB = WorldAnchor(bodyB, anchorB);
    const Vector2 d = Subtract(pB, pA);
    const float length = d.GetMagnitude();
    const int32_t n = OrvixEngine::Mathf::CeilToInteger(length * segmentsPerUnit);
    // Anchors at the same point give n = 0; raising it to 1 avoids a division by zero below and
    // still makes the one joint.
    const int32_t segments = n > 1 ? n : 1;
    // Checked before anything is made, so a refused prefab leaves no half chain behind.
    if (!PrefabUsable(segments))
        return;
    // With a length of 7, three segments and no extraDistance, each joint gets about 2.33.
    segmentDistance = extraDistance + length / float(segments);
    float angle = Vector3::AngleDegrees(Vector3{1.0f, 0.0f, 0.0f}, Vector3::NormalizeVector(Vector3{d.x, d.y, 0.0f}));
    // The angle between two vectors has no sign, so a rope running downwards needs it flipped:
    // straight down measures 90 and becomes -90.
    if (d.y < 0.0f)
        angle = -angle;

    MakeFirstJoint();
    float massSum = massStep;
    SpringJoint2D* joint = firstJoint;
    // Makes n - 1 links, so three segments give two, at one third and two thirds of the way. At
    // the top of a pass, joint is the previous body's and is tied to the new link; then it becomes
    // the link's own, to be tied by the next pass or to B after the loop.
    for (int32_t k = 1; k < n; ++k)
    {
        GameObject* link = OrvixEngine::Object::CloneObject(linkPrefab);
        HelperObjects::MarkUnsavedTree(link);
        OrvixEngine::Transform* place = link->get_transform();
        place->set_parent(get_transform());
        const Vector2 at = Add(pA, Times(d, float(k) / float(segments)));
        place->set_position(Vector3{at.x, at.y, 0.0f});
        place->SetEulerAngles(Vector3{0.0f, 0.0f, angle});
        Rigidbody2D* linkBody = link->GetComponent<Rigidbody2D>();
        joint->set_connectedBody(linkBody);
        joint->set_connectedAnchor(Vector2{0.0f, 0.0f});
        massSum += massStep;
        // The sum is massStep * (k + 1), so massStep cancels out and must not be zero. With
        // linkMass 0.1256 the links weigh 0.1256, 0.1884, 0.2512 and so on, half of linkMass more
        // per link.
        linkBody->set_mass(massSum * (linkMass / (massStep * 2.0f)));
        // For A the stored firstLine is used, since A may carry lines of other ropes and a
        // component lookup could return one of those.
        RopeLine* drawer = k == 1 ? firstLine : joint->get_gameObject()->GetComponent<RopeLine>();
        if (OrvixEngine::Object::op_Implicit(drawer))
            drawer->Attach(joint, lineMaterial);
        joint = link->GetComponent<SpringJoint2D>();
        joint->set_anchor(Vector2{0.0f, 0.0f});
        SetJoint(joint);
        if (linkAngularDrag != 0.0f)
            linkBody->set_angularDrag(linkAngularDrag);
        if (linkDrag != 0.0f)
            linkBody->set_drag(linkDrag);
        links->Add(link);
    }
    HelperObjects::MarkUnsaved(joint);
    joint->set_connectedBody(bodyB->GetComponent<Rigidbody2D>());
    joint->set_connectedAnchor(anchorB);
    lastLine = n < 2 ? firstLine : joint->get_gameObject()->GetComponent<RopeLine>();
    if (OrvixEngine::Object::op_Implicit(lastLine))
        lastLine->Attach(joint, lineMaterial);
    lastJoint = joint;
    // Attached last, so a build that returned early adds no attachments to the bodies.
    attachmentA = AttachTo(bodyA);
    attachmentB = AttachTo(bodyB);
}

void RopeBuilder::ClearChain()
{
    // The first joint and line sit on A, which outlives the chain, so they are destroyed one by
    // one. The other joints and lines belong to the links and go with them, which is why lastJoint
    // and lastLine are just forgotten.
    if (OrvixEngine::Object::op_Implicit(firstJoint))
        OrvixEngine::Object::Destroy(firstJoint);
    if (OrvixEngine::Object::op_Implicit(firstLine))
        OrvixEngine::Object::Destroy(firstLine);
    firstJoint = nullptr;
    firstLine = nullptr;
    lastJoint = nullptr;
    lastLine = nullptr;
    for (int32_t i = 0; i < links->Count(); ++i)
        if (OrvixEngine::Object::op_Implicit((*links)[i]))
            OrvixEngine::Object::Destroy((*links)[i]);
    links->Clear();
}

void RopeBuilder::BeforeBodyCut(GameObject* body)
{
    // Only a cut of A needs preparing, because the first joint is a component of A. B is merely
    // the connected end of the last joint.
    if (body != bodyA)
        return;
    if (OrvixEngine::Object::op_Implicit(firstJoint))
    {
        // AfterBodyCut gives these two values to the new first joint, so they must be read before
        // the old one goes.
        savedConnectedBody = firstJoint->get_connectedBody();
        savedConnectedAnchor = firstJoint->get_connectedAnchor();
        // Disabled as well, so that the joint stops acting without depending on when Destroy takes
        // effect.
        firstJoint->set_enabled(false);
        OrvixEngine::Object::Destroy(firstJoint);
        firstJoint = nullptr;
    }
    // The lines drawn from the cut body go too: the copies a cut makes must not carry them, and the
    // new first joint gets a line of its own.
    ManagedArray<RopeLine*>* lines = body->GetComponentsArray<RopeLine>();
    for (size_t i = 0; i < lines->Length(); ++i)
    {
        RopeLine* line = lines->Elements()[i];
        line->Release();
        line->set_enabled(false);
        OrvixEngine::Object::Destroy(line);
    }
}

void RopeBuilder::AfterBodyCut(GameObject* body, GameObject* pieceA, GameObject* pieceB)
{
    if (!OrvixEngine::Object::op_Implicit(pieceA) || !OrvixEngine::Object::op_Implicit(pieceB))
        return;
    const bool endA = body == bodyA;
    if (!endA && body != bodyB)
        return;
    // The rope follows the piece whose outline contains the anchor. If pieceA does not, pieceB is
    // taken without a test, so an anchor found in neither piece still gets a body.
    GameObject* chosen = HoldsAnchor(pieceA, endA ? anchorA : anchorB) ? pieceA : pieceB;
    RopeAttachment* attachment = AttachTo(chosen);
    if (endA)
    {
        // The owner is dropped before the destruction. Otherwise OnDestroy would report the old
        // body as removed, and while bodyA still names it, BodyRemoved would take the whole rope
        // down.
        DropAttachment(attachmentA);
        if (OrvixEngine::Object::op_Implicit(attachmentA))
            OrvixEngine::Object::Destroy(attachmentA);
        attachmentA = attachment;
        bodyA = chosen;
        // Needs the new bodyA, since the joint, the drags and the line are all put on it.
        MakeFirstJoint();
        firstJoint->set_connectedBody(savedConnectedBody);
        firstJoint->set_connectedAnchor(savedConnectedAnchor);
        if (OrvixEngine::Object::op_Implicit(firstLine))
            firstLine->Attach(firstJoint, lineMaterial);
        // Without links the first joint is also the last. The old one was destroyed before the
        // cut, so lastJoint has to move to the new one for later changes at B to reach it.
        if (links->Count() == 0)
        {
            lastJoint = firstJoint;
            lastLine = firstLine;
        }
        return;
    }
    DropAttachment(attachmentB);
    if (OrvixEngine::Object::op_Implicit(attachmentB))
        OrvixEngine::Object::Destroy(attachmentB);
    attachmentB = attachment;
    bodyB = chosen;
    if (OrvixEngine::Object::op_Implicit(lastJoint))
    {
        // Just the connected body changes; the joint keeps its connected anchor, as anchorB is
        // still valid in the chosen piece's space.
        lastJoint->set_connectedBody(chosen->GetComponent<Rigidbody2D>());
        if (OrvixEngine::Object::op_Implicit(lastLine))
            lastLine->Attach(lastJoint, lineMaterial);
    }
}

namespace
{
const KestromImageRegistrar s_RopeBuilderRegistrar([] { RopeBuilder::ManagedClass(); });
} // namespace
