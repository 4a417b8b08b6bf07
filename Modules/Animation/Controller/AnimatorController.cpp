// AnimatorController: construction, awake (clip links and the animation set), clean-up, the string
// table, the motion messages it forwards to its users, and its class registration. The stored form
// is in AnimatorControllerTransfer.cpp.
#include "Modules/Animation/Controller/AnimatorController.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Playables/ClipSetBindings.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Manages the lifetime of a controller asset and passes clip changes on to those who use it. The
// controller constant and the animation set share one arena and are released together. Awakening
// links the clips and builds the animation set from them; a motion message that reaches the
// controller is sent on to its own users as a controller change.
ObjectTypeInfo AnimatorController::s_TypeRecord;

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label, motivra::memory::ChainedAllocator::kDefaultBlockSize)
{
}

AnimatorController::~AnimatorController()
{
    ReleaseConstant();
}

void AnimatorController::ReleaseConstant()
{
    // The constant and the animation set live in the arena.
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    // Resetting the arena frees both records at once, so the pointers into it are nulled first and
    // the getters return null from then on.
    m_Allocator.Reset();
}

void AnimatorController::CleanupBeforeDestroy()
{
    ReleaseConstant();
    m_TOS.clear();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription.Clear();
    m_MultiThreadedStateMachine = true;
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorController::AwakeAfterLoad(int32_t mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    // Without a constant there is nothing to build for, and a set that already exists is kept:
    // another awake neither relinks the clips nor allocates a second set from the arena.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    LinkClips();
    m_AnimationSetBindings = CreateAnimationSetBindingsForController(GetAnimationClipList(), m_Allocator);
}

core::string AnimatorController::StringFromID(uint32_t id) const
{
    // An unknown hash gives an empty string, not an error.
    const StringTable::const_iterator found = m_TOS.find(id);
    return found == m_TOS.end() ? core::string() : found->second;
}

AnimationClipVector AnimatorController::GetAnimationClips() const
{
    // The returned copy is built with the temporary allocation label, so it is meant for short
    // use, not for keeping.
    AnimationClipVector clips(kMemTempAlloc);
    clips.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return clips;
}

// A changed and a deleted motion look the same to the controller's users: both arrive as the one
// modify message. The cast holds because the callback is registered for AnimatorController's type
// only.
static void ForwardMotionChange(Object* receiver, int32_t, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyObjectUsers(kDidModifyAnimatorControllerMessage);
}

static void InitializeAnimatorControllerClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterMessageCallback(AnimatorController::GetClassTypeRecord(), kDidModifyMotionMessage,
                                  &ForwardMotionChange, nullptr);
    table.RegisterMessageCallback(AnimatorController::GetClassTypeRecord(), kDidDeleteMotionMessage,
                                  &ForwardMotionChange, nullptr);
}

void RegisterAnimatorControllerClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        AnimatorController::s_TypeRecord, RuntimeAnimatorController::GetClassTypeRecord(), "AnimatorController", "",
        kClassIDAnimatorController, sizeof(AnimatorController), &ProduceObjectOfClass<AnimatorController>, false);
    // Set before the description goes to the registry, since this callback is what installs the
    // two motion message handlers.
    desc.initCallback = &InitializeAnimatorControllerClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_AnimatorControllerRegistrar(&RegisterAnimatorControllerClass);
