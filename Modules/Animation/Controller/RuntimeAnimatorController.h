#pragma once
// The abstract asset an animator plays. It keeps two user lists: the objects that use it (animators
// link there and hear "OnDidModifyAnimatorController"), and its links into its clips' user lists,
// through which a clip's changes reach it. The controller playable reads it through the operations
// declared here.
#include <cstdint>

#include "Modules/Animation/Controller/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

class AnimationClip;
class MonoBehaviour;
struct MessageDescriptor;

namespace motivra
{
struct ControllerConstant;
struct AnimationSetBindings;
} // namespace motivra

typedef dynamic_array<PPtr<AnimationClip>> AnimationClipVector;
typedef dynamic_array<PPtr<MonoBehaviour>> StateMachineBehaviourVector;

extern MessageDescriptor kDidModifyAnimatorControllerMessage;
extern MessageDescriptor kDidModifyOverrideClipMessage;
extern MessageDescriptor kDidModifyAvatarMessage;

class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Tells the users, then unlinks the clip links and the users.
    void CleanupBeforeDestroy() override;

    virtual motivra::ControllerConstant* GetControllerConstant() const = 0;
    virtual motivra::AnimationSetBindings* GetAnimationSetBindings() const = 0;
    virtual const AnimationClipVector& GetAnimationClipList() const = 0;
    virtual core::string StringFromID(uint32_t id) const = 0;
    virtual const StateMachineBehaviourVector& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const = 0;
    virtual bool GetMultiThreadedStateMachine() const = 0;
    virtual int32_t GetQuery() const { return 0; }
    // Links the clip-link list with the user list of every clip of GetAnimationClips that resolves.
    virtual void LinkClips();
    virtual AnimationClipVector GetAnimationClips() const = 0;

    ObjectUserList& GetUserList() { return m_Users; }
    ObjectUserList& GetClipLinks() { return m_ClipLinks; }
    // Sends the message (no argument) to every user.
    void NotifyObjectUsers(const MessageDescriptor& message);

protected:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override = default;

private:
    ObjectUserList m_Users;
    ObjectUserList m_ClipLinks;
};

void RegisterRuntimeAnimatorControllerClass();
