/*
 * Passes what happens to a body on to the rope that holds it, as calls through IRopeOwner.
 * RopeBase::AttachTo adds the component and sets the owner; from then on the cut, sibling and
 * teardown callbacks forward to that owner. A null owner turns the forwarding off, which is how a
 * rope lets go of a body without hearing from the component again.
 */
#include "Game/Scripts/Pieces/RopeAttachment.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Game/Scripts/Pieces/IRopeOwner.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;

KestromClass* RopeAttachment::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<RopeAttachment>(GameImage(), "", "RopeAttachment",
                                                                          ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&RopeAttachment::owner>("owner", kKestromFieldPrivate)
                                       .Method<&RopeAttachment::SetOwner>("SetOwner")
                                       .Method<&RopeAttachment::HasNoOwner>("HasNoOwner")
                                       .Method<&RopeAttachment::Validate>("Validate")
                                       .Method<&RopeAttachment::SaveOwnerDrags>("SaveOwnerDrags")
                                       .Method<&RopeAttachment::OnCutStarted>("OnCutStarted")
                                       .Method<&RopeAttachment::OnCut>("OnCut")
                                       .Method<&RopeAttachment::OnCutFinished>("OnCutFinished")
                                       .Method<&RopeAttachment::OnSiblingCreated>("OnSiblingCreated")
                                       .Method<&RopeAttachment::OnDestroy>("OnDestroy")
                                       .Method<&RopeAttachment::OnApplicationQuit>("OnApplicationQuit")
                                       .Implementing(ManagedClassOf<ICutStartListener>())
                                       .Implementing(ManagedClassOf<ICutListener>())
                                       .Done();
    return s_Class;
}

void RopeAttachment::SetOwner(KestromObject* newOwner)
{
    set_hideFlags(HelperObjects::kUnsavedHideFlags);
    owner = newOwner;
}

void RopeAttachment::Validate()
{
    // The owner is asked, not just tested for null, so on a body shared by two ropes the
    // attachment of the rope that let go is removed and the other one stays.
    if (owner != nullptr && IRopeOwner::IsAttachedTo(owner, get_gameObject()))
        return;
    // Cleared before Destroy, so that OnDestroy has nobody to tell.
    owner = nullptr;
    OrvixEngine::Object::Destroy(this);
}

void RopeAttachment::SaveOwnerDrags()
{
    if (owner != nullptr)
        IRopeOwner::SaveDrags(owner);
}

void RopeAttachment::OnCutStarted()
{
    if (owner != nullptr)
        IRopeOwner::BeforeBodyCut(owner, get_gameObject());
}

void RopeAttachment::OnCutFinished(GameObject* pieceA, GameObject* pieceB)
{
    if (owner != nullptr)
        IRopeOwner::AfterBodyCut(owner, get_gameObject(), pieceA, pieceB);
}

void RopeAttachment::OnSiblingCreated(GameObject* other)
{
    // Validate may clear the owner, so the test below has to come after it.
    Validate();
    if (owner != nullptr)
        IRopeOwner::PieceSettled(owner, other);
}

void RopeAttachment::TellRemoved()
{
    // Quit and destruction can both arrive for one body. The first report makes the rope detach,
    // which clears this owner, so the second finds null and does nothing.
    if (owner != nullptr)
        IRopeOwner::BodyRemoved(owner, get_gameObject());
}

namespace
{
const KestromImageRegistrar s_RopeAttachmentRegistrar([] { RopeAttachment::ManagedClass(); });
} // namespace
