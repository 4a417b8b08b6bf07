// RuntimeAnimatorController: the user lists, the clip links, the animator family's messages and the
// class registration (abstract: no factory).
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo RuntimeAnimatorController::s_TypeRecord;

MessageDescriptor kDidModifyAnimatorControllerMessage("OnDidModifyAnimatorController", 0);
MessageDescriptor kDidModifyOverrideClipMessage("OnDidModifyOverrideClip", 0);
MessageDescriptor kDidModifyAvatarMessage("OnDidModifyAvatar", 0);

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this), m_ClipLinks(this)
{
}

// The message goes out first because m_Users still holds the listeners at that point; cleared
// earlier, the list would leave nobody to hear it. The base class cleanup runs last, once both
// lists are empty.
void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    NotifyObjectUsers(kDidModifyAnimatorControllerMessage);
    m_ClipLinks.Clear();
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::NotifyObjectUsers(const MessageDescriptor& message)
{
    // The data stays default-constructed because these messages carry no argument; a listener
    // learns only which message was sent.
    MessageData data;
    m_Users.SendMessage(message, data);
}

void RuntimeAnimatorController::LinkClips()
{
    // The list is fetched by value through the virtual call, so each concrete controller decides
    // which clips count.
    const AnimationClipVector clips = GetAnimationClips();
    // Clearing first lets LinkClips be called again after the clips change: the new links replace
    // the old ones instead of adding to them.
    m_ClipLinks.Clear();
    for (const PPtr<AnimationClip>& reference : clips)
    {
        // A reference that resolves to nothing, or to an object that is not an AnimationClip, is
        // skipped and gets no link. The remaining clips are still linked.
        if (AnimationClip* clip = dynamic_object_cast<AnimationClip>(PPtrResolveInstanceID(reference.GetInstanceID())))
            ObjectUserList::Link(m_ClipLinks, clip->GetUserList());
    }
}

template <class V> void RuntimeAnimatorController::Transfer(V& transfer)
{
    NamedObject::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

void RegisterRuntimeAnimatorControllerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        RuntimeAnimatorController::s_TypeRecord, NamedObject::GetClassTypeRecord(), "RuntimeAnimatorController", "",
        kClassIDRuntimeAnimatorController, sizeof(RuntimeAnimatorController), nullptr, true));
}

static ClassRegistrar s_RuntimeAnimatorControllerRegistrar(&RegisterRuntimeAnimatorControllerClass);
