// Drags of B are saved once per rope and given back only when no rope holds the body any more, so
// two ropes on one body never restore each other's values too early.
#include "Game/Scripts/Pieces/RopeBase.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;
using OrvixEngine::Rigidbody2D;

KestromClass* RopeBase::ManagedClass()
{
    // Connect, Clear and Detach are registered as virtual under the very names the dispatchers
    // below look up, so renaming an entry needs the same change there.
    static KestromClass* s_Class =
        ManagedClassDefinition<RopeBase>(GameImage(), "", "RopeBase", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&RopeBase::bodyA>("bodyA")
            .Field<&RopeBase::anchorA>("anchorA")
            .Field<&RopeBase::bodyB>("bodyB")
            .Field<&RopeBase::anchorB>("anchorB")
            .Field<&RopeBase::linkPrefab>("linkPrefab")
            .Field<&RopeBase::segmentsPerUnit>("segmentsPerUnit")
            .Field<&RopeBase::dragA>("dragA")
            .Field<&RopeBase::linkDrag>("linkDrag")
            .Field<&RopeBase::dragB>("dragB")
            .Field<&RopeBase::angularDragA>("angularDragA")
            .Field<&RopeBase::linkAngularDrag>("linkAngularDrag")
            .Field<&RopeBase::angularDragB>("angularDragB")
            .Field<&RopeBase::extraDistance>("extraDistance")
            .Field<&RopeBase::firstJoint>("firstJoint", kKestromFieldPrivate)
            .Field<&RopeBase::savedConnectedBody>("savedConnectedBody", kKestromFieldPrivate)
            .Field<&RopeBase::savedConnectedAnchor>("savedConnectedAnchor", kKestromFieldPrivate)
            .Field<&RopeBase::lastJoint>("lastJoint", kKestromFieldPrivate)
            .Field<&RopeBase::links>("links", kKestromFieldPrivate)
            .Field<&RopeBase::attachmentA>("attachmentA", kKestromFieldPrivate)
            .Field<&RopeBase::attachmentB>("attachmentB", kKestromFieldPrivate)
            .Field<&RopeBase::savedAngularDragB>("savedAngularDragB", kKestromFieldPrivate)
            .Field<&RopeBase::savedDragB>("savedDragB", kKestromFieldPrivate)
            .Field<&RopeBase::dragSaved>("dragSaved", kKestromFieldPrivate)
            .Method<&RopeBase::Construct>(".ctor")
            .Method<&RopeBase::BaseConnect>("Connect", kKestromMethodVirtual)
            .Method<&RopeBase::BaseClear>("Clear", kKestromMethodVirtual)
            .Method<&RopeBase::BaseDetach>("Detach", kKestromMethodVirtual)
            .Method<&RopeBase::Start>("Start")
            .Method<&RopeBase::HasBothBodies>("HasBothBodies")
            .Method<&RopeBase::Release>("Release")
            .Method<&RopeBase::OnDestroy>("OnDestroy")
            .Method<&RopeBase::ApplyDragB>("ApplyDragB")
            .Method<&RopeBase::SaveDrags>("SaveDrags")
            .Method<&RopeBase::RestoreDrags>("RestoreDrags")
            .Method<&RopeBase::RefreshAnchorA>("RefreshAnchorA")
            .Method<&RopeBase::RefreshAnchorB>("RefreshAnchorB")
            .Method<&RopeBase::BodyRemoved>("BodyRemoved")
            .Method<&RopeBase::IsAttachedTo>("IsAttachedTo")
            .Method<&RopeBase::PieceSettled>("PieceSettled")
            .Done();
    return s_Class;
}

void RopeBase::Construct()
{
    segmentsPerUnit = 0.3f;
    // The list has to exist before the chain is cleared or an anchor refreshed, since both read it
    // without a null test.
    links = ManagedList<GameObject>::New();
}

void RopeBase::Start()
{
    // A rope whose ends are filled in later is not built here and needs a Connect call of its own.
    if (HasBothBodies())
        Connect();
}

bool RopeBase::HasBothBodies() const
{
    return OrvixEngine::Object::op_Implicit(bodyA) && OrvixEngine::Object::op_Implicit(bodyB);
}

void RopeBase::Connect()
{
    // Looks the method up in RopeBase but runs the override of this object's class, so a
    // RopeBuilder gets BuildChain and a plain RopeBase the empty BaseConnect.
    ManagedVirtualCall<void>(this, ManagedMethodNamed(ManagedClass(), "Connect"));
}

void RopeBase::Clear()
{
    ManagedVirtualCall<void>(this, ManagedMethodNamed(ManagedClass(), "Clear"));
}

void RopeBase::Detach()
{
    ManagedVirtualCall<void>(this, ManagedMethodNamed(ManagedClass(), "Detach"));
}

void RopeBase::Release()
{
    // Detach goes first, so the attachments have no owner by the time joints and links are torn
    // down. Both steps accept a rope that was not built or has already let go, which lets
    // OnDestroy follow an earlier Detach.
    Detach();
    Clear();
}

void RopeBase::DropAttachment(RopeAttachment* attachment)
{
    if (!OrvixEngine::Object::op_Implicit(attachment))
        return;
    attachment->set_hideFlags(HelperObjects::kUnsavedHideFlags);
    // Cuts the way back to the rope, so later callbacks on this component find no owner. The
    // component stays on the body until Validate or the caller destroys it.
    attachment->owner = nullptr;
}

void RopeBase::BaseDetach()
{
    // The ends are copied because the fields are cleared before the bodies are visited. That order
    // matters: Validate asks the owner IsAttachedTo, and with bodyA and bodyB null this rope
    // answers no, so its attachments go while those of another rope still holding the body stay.
    GameObject* ends[2] = {bodyA, bodyB};
    DropAttachment(attachmentA);
    DropAttachment(attachmentB);
    bodyA = bodyB = nullptr;
    attachmentA = attachmentB = nullptr;
    for (GameObject* body : ends)
    {
        if (!OrvixEngine::Object::op_Implicit(body))
            continue;
        ManagedArray<RopeAttachment*>* found = body->GetComponentsArray<RopeAttachment>();
        for (size_t i = 0; i < found->Length(); ++i)
            found->Elements()[i]->Validate();
    }
}

RopeAttachment* RopeBase::AttachTo(GameObject* body)
{
    // Adds a new component per call, so a body held by two ropes carries one for each of them.
    RopeAttachment* attachment = body->AddComponent<RopeAttachment>();
    HelperObjects::MarkUnsaved(attachment);
    attachment->SetOwner(this);
    return attachment;
}

Rigidbody2D* RopeBase::HeldBody() const
{
    if (!OrvixEngine::Object::op_Implicit(bodyB))
        return nullptr;
    Rigidbody2D* body = bodyB->GetComponent<Rigidbody2D>();
    // Turned into a plain null, so that callers can compare with nullptr.
    return OrvixEngine::Object::op_Implicit(body) ? body : nullptr;
}

void RopeBase::SaveDrags()
{
    Rigidbody2D* body = HeldBody();
    // Values already saved are kept, since a second save could record drags that a rope has set in
    // place of the body's own.
    if (dragSaved || body == nullptr)
        return;
    savedAngularDragB = body->get_angularDrag();
    savedDragB = body->get_drag();
    dragSaved = true;
}

void RopeBase::ApplyDragB()
{
    Rigidbody2D* body = HeldBody();
    // A rope that has saved already, by an earlier call or at another rope's request, changes
    // nothing here, so on a shared body the first rope to apply sets the drags.
    if (dragSaved || body == nullptr)
        return;
    // Saving comes before the first change, for this rope and for the others on the body. With a
    // drag of 0.5 on the body and dragB at 3, two sharing ropes both record 0.5, and then the body
    // gets 3. This rope's own attachment is asked too, but its values are already saved.
    SaveDrags();
    ManagedArray<RopeAttachment*>* found = bodyB->GetComponentsArray<RopeAttachment>();
    for (size_t i = 0; i < found->Length(); ++i)
        found->Elements()[i]->SaveOwnerDrags();
    // Zero means leave the body's value as it is, here and for dragB.
    if (angularDragB != 0.0f)
        body->set_angularDrag(angularDragB);
    if (dragB != 0.0f)
        body->set_drag(dragB);
}

void RopeBase::RestoreDrags(GameObject* body)
{
    if (!OrvixEngine::Object::op_Implicit(body) || !dragSaved)
        return;
    Rigidbody2D* rigidbody = body->GetComponent<Rigidbody2D>();
    if (!OrvixEngine::Object::op_Implicit(rigidbody))
        return;
    // An attachment with an owner means that some rope still holds the body, so the restore is
    // left to the last rope to let go. A body with no attachments counts as free.
    ManagedArray<RopeAttachment*>* found = body->GetComponentsArray<RopeAttachment>();
    for (size_t i = 0; i < found->Length(); ++i)
        if (!found->Elements()[i]->HasNoOwner())
            return;
    rigidbody->set_angularDrag(savedAngularDragB);
    rigidbody->set_drag(savedDragB);
}

void RopeBase::RefreshAnchorA()
{
    if (links->Count() == 0)
        return;
    GameObject* first = (*links)[0];
    if (!OrvixEngine::Object::op_Implicit(first))
        return;
    if (auto* joint = first->GetComponent<OrvixEngine::AnchoredJoint2D>())
        joint->set_connectedAnchor(anchorA);
}

void RopeBase::RefreshAnchorB()
{
    // The last joint holds B at its connected end, so a changed anchorB is written there. Without
    // a chain nothing happens, and the next build reads the field.
    if (OrvixEngine::Object::op_Implicit(lastJoint))
        lastJoint->set_connectedAnchor(anchorB);
}

void RopeBase::BodyRemoved(GameObject* body)
{
    // Kept because Detach clears bodyB. The restore has to follow Detach: before it, this rope's
    // own attachment on B still has an owner and RestoreDrags would return early.
    GameObject* heldB = bodyB;
    if (body == bodyA || body == bodyB)
    {
        Detach();
        OrvixEngine::Object::Destroy(get_gameObject());
    }
    RestoreDrags(heldB);
}

bool RopeBase::IsAttachedTo(GameObject* body) const
{
    return body == bodyA || body == bodyB;
}

void RopeBase::PieceSettled(GameObject* otherPiece)
{
    // After a cut the rope may hold one piece and not the other. RestoreDrags skips a piece that
    // some rope still holds and gives the saved drags back to one that has no holder.
    RestoreDrags(bodyB);
    RestoreDrags(otherPiece);
}

namespace
{
const KestromImageRegistrar s_RopeBaseRegistrar([] { RopeBase::ManagedClass(); });
} // namespace
