// The animator's class: its registration, start-up (message handlers, the behaviour methods' script
// slots) and the engine messages it answers.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// The declaration sits at global scope on purpose: inside the unnamed namespace below, the same
// line would name a separate variable with internal linkage, and the handler would listen to that
// one.
extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// The cast checks nothing. It holds because InitializeClass registers these callbacks under the
// Animator's own type record.
Animator& Receiver(Object* receiver)
{
    return *static_cast<Animator*>(receiver);
}

// Drops the bindings before the playable and rebuilds neither here. The next frame step asks for
// bindings again through EnsureBound.
void OnModifyController(Object* receiver, int32_t, MessageData&)
{
    Receiver(receiver).ClearBindings();
    Receiver(receiver).DestroyControllerPlayable();
}

// Unlike the other handlers, this one binds again at once.
void OnModifyOverrideClip(Object* receiver, int32_t, MessageData&)
{
    Animator& animator = Receiver(receiver);
    // The playables must take their new clips before Rebind runs, or the new bindings would be
    // built from the old clips.
    for (AnimatorControllerPlayable* playable : animator.GetControllerPlayables())
        playable->BindStateClips();
    animator.ClearBindings();
    animator.Rebind();
}

// Answers both the modified and the deleted motion message, since either way the bindings no
// longer fit the clips.
void OnModifyMotion(Object* receiver, int32_t, MessageData&)
{
    Receiver(receiver).ClearBindings();
}

void OnModifyAvatar(Object* receiver, int32_t, MessageData&)
{
    Receiver(receiver).ClearBindings();
}

void OnAddComponent(Object* receiver, int32_t, MessageData& data)
{
    Object* added = data.GetData<Orvix::Component*>();
    // Only a renderer can change the visibility result, so other components are ignored. A message
    // without a component might mean a renderer, so it also rebuilds the tracked list.
    if (added == nullptr || dynamic_object_cast<Renderer>(added) != nullptr)
        Receiver(receiver).SetupCulling();
}

// The managed parameter lists the behaviour methods may have; a list with other types is refused.
ScriptingMethodPtr CheckStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const AnimationScriptingClasses& animation = GetAnimationScriptingClasses();
    const ScriptingClassPtr expected[4] = {animation.animator, animation.animatorStateInfo,
                                           GetCommonScriptingClasses().int32, animation.animatorControllerPlayable};
    // The controller playable is an optional last parameter. A method with exactly four parameters
    // is compared with the whole list; one with any other count is compared with the first three
    // entries.
    const int32_t count = GetScriptingMethodParameterCount(method) == 4 ? 4 : 3;
    return CheckMethodSignature(method, klass, expected, count, context) ? method : nullptr;
}

ScriptingMethodPtr CheckMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const AnimationScriptingClasses& animation = GetAnimationScriptingClasses();
    // The same scheme without the state info: animator and integer, then the optional controller
    // playable.
    const ScriptingClassPtr expected[3] = {animation.animator, GetCommonScriptingClasses().int32,
                                           animation.animatorControllerPlayable};
    const int32_t count = GetScriptingMethodParameterCount(method) == 3 ? 3 : 2;
    return CheckMethodSignature(method, klass, expected, count, context) ? method : nullptr;
}
} // namespace

void Animator::InitializeClass()
{
    // A message the running list does not number (a tool's or a test's) has no receivers.
    auto listen = [](const MessageDescriptor& message, MessageCallback callback)
    {
        if (message.messageID >= 0)
            GetMessageDispatchTable().RegisterMessageCallback(Animator::GetClassTypeRecord(), message, callback,
                                                              nullptr);
    };
    listen(kDidModifyAnimatorControllerMessage, &OnModifyController);
    listen(kDidModifyOverrideClipMessage, &OnModifyOverrideClip);
    listen(kDidModifyMotionMessage, &OnModifyMotion);
    listen(kDidDeleteMotionMessage, &OnModifyMotion);
    listen(kDidModifyAvatarMessage, &OnModifyAvatar);
    listen(kDidAddComponentMessage, &OnAddComponent);
    // The order of the names fixes the slots: "OnStateUpdate" at index 2 gets
    // kSlotFirstAnimatorState + 2. Moving a name moves its slot, so code that looks methods up by
    // slot has to agree.
    static const char* const kStateMethods[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove",
                                                "OnStateIK"};
    for (int32_t i = 0; i < 5; ++i)
        RegisterScriptMethodSlot(kSlotFirstAnimatorState + i, &CheckStateMethod, kStateMethods[i]);
    // The two machine methods follow directly after the five state slots, at offsets 5 and 6, and
    // use the shorter signature check.
    RegisterScriptMethodSlot(kSlotFirstAnimatorState + 5, &CheckMachineMethod, "OnStateMachineEnter");
    RegisterScriptMethodSlot(kSlotFirstAnimatorState + 6, &CheckMachineMethod, "OnStateMachineExit");
}

void Animator::CleanupClass()
{
    // Clears up to the end of the fixed range, not just the seven slots set above. A slot placed
    // after the animator's in that range would be cleared here too.
    for (int32_t slot = kSlotFirstAnimatorState; slot < kFixedMethodSlotCount; ++slot)
        RegisterScriptMethodSlot(slot, nullptr, nullptr);
}

void RegisterAnimatorClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Animator::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Animator", "",
                                  kClassIDAnimator, sizeof(Animator), &ProduceObjectOfClass<Animator>, false);
    // Both callbacks have to be in the description before RegisterType receives it.
    desc.initCallback = &Animator::InitializeClass;
    desc.cleanupCallback = &Animator::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, which hands over the registration function without an
// explicit call from elsewhere.
static ClassRegistrar s_AnimatorRegistrar(&RegisterAnimatorClass);
