/*
 * Keeps two lists of linked Animation components and updates the one that fits the current step,
 * and starts and stops the legacy animation module around it. Both player loop steps call the same
 * Update, which asks the time manager for the time and whether this is a fixed step.
 * InstallLegacyAnimation hooks in the loop steps and bindings, then creates the manager, the clip
 * and event callbacks and the network provider, which StopLegacyAnimation takes down again. The
 * provider copies a component's states to and from a buffer of fixed-size slots.
 */
#include "Modules/Animation/Legacy/AnimationManager.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationBindings.h"
#include "Modules/Animation/Legacy/AnimationEventDispatch.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;
} // namespace

void AnimationManager::Link(Animation& animation, ListIndex list)
{
    // The list links a node that lives inside the component, so nothing is allocated and the
    // component must be unlinked before its memory goes.
    m_Lists[list].PushBack(animation.m_ManagerNode);
}

void AnimationManager::Update(double time, bool inFixedStep)
{
    ListHead& list = m_Lists[inFixedStep ? kFixedUpdateList : kUpdateList];
    // Each component goes back to the list before it runs, so one that unlinks during another's
    // update is simply not visited and one that links meanwhile waits for the next step.
    ListHead pending;
    // This relies on PushBack taking a node out of the list it is in; otherwise the source list
    // would never become empty. With A, B and C linked, if A's update unlinks B, then C runs next
    // and the list ends as A, C.
    while (!list.IsEmpty())
        pending.PushBack(*list.GetNext());
    while (!pending.IsEmpty())
    {
        ListElement* node = pending.GetNext();
        list.PushBack(*node);
        // The downcast holds because Link puts nothing but a component's manager node in these
        // lists. The node is not touched after the call, since the update may unlink it.
        static_cast<Animation::ManagerNode*>(node)->owner->UpdateAnimation(time);
    }
}

void AnimationManager::Update()
{
    const TimeManager* timeManager = GetTimeManager();
    if (timeManager == nullptr)
        return;
    // The flag picks the list, so a component linked for fixed steps is not advanced by the
    // per-frame step, and the other way round.
    Update(timeManager->GetCurTime(), timeManager->IsInFixedStep());
}

AnimationManager* GetAnimationManager()
{
    return s_Manager;
}

void InitializeAnimationManager()
{
    // A second call keeps the existing manager, and with it the components already linked.
    if (s_Manager == nullptr)
        s_Manager = new AnimationManager();
}

void CleanupAnimationManager()
{
    delete s_Manager;
    // Nulling the pointer makes the loop steps skip their update and lets a later initialization
    // create a new manager.
    s_Manager = nullptr;
}

namespace
{
Animation* AsAnimation(Orvix::Component& component)
{
    return component.Is<Animation>() ? static_cast<Animation*>(&component) : nullptr;
}
} // namespace

int AnimationStateNetworkProvider::GetNetworkedStateCount(Orvix::Component& component)
{
    Animation* animation = AsAnimation(component);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

void AnimationStateNetworkProvider::Serialize(Orvix::Component& component, uint8_t* buffer, int count)
{
    Animation* animation = AsAnimation(component);
    const int available = animation != nullptr ? animation->GetStateCount() : 0;
    // Stops at the smaller of the requested count and the states there are. With a count of 4 and
    // two states, slots 0 and 1 are written and the rest of the buffer is left as it was. Slot i
    // begins at i times the snapshot size.
    for (int i = 0; i < count && i < available; ++i)
    {
        AnimationState* state = animation->GetStateAt(i);
        SerializeAnimationStates(&state, 1, buffer + size_t(i) * kAnimationStateSnapshotSize);
    }
}

void AnimationStateNetworkProvider::Deserialize(Orvix::Component& component, const uint8_t* buffer, int count)
{
    Animation* animation = AsAnimation(component);
    const int available = animation != nullptr ? animation->GetStateCount() : 0;
    // Slots are matched to states by index alone, so the sending and receiving components need
    // their states in the same order. Surplus slots are ignored, and a component that is no
    // Animation reads nothing.
    for (int i = 0; i < count && i < available; ++i)
    {
        AnimationState* state = animation->GetStateAt(i);
        DeserializeAnimationStates(&state, 1, buffer + size_t(i) * kAnimationStateSnapshotSize);
    }
}

void PlayerLoopLegacyAnimationFixedUpdate()
{
    if (IsPlayingThisFrame() && s_Manager != nullptr)
        s_Manager->Update();
}

void PlayerLoopLegacyAnimationUpdate()
{
    if (IsPlayingThisFrame() && s_Manager != nullptr)
        s_Manager->Update();
}

namespace
{
void StartLegacyAnimation()
{
    InitializeAnimationManager();
    SetAnimationClipChangedCallback(&AnimationState::OnClipChanged);
    InstallAnimationEventDispatch();
    if (s_NetworkProvider == nullptr)
        s_NetworkProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
}

void StopLegacyAnimation()
{
    // The slot is cleared only while it still holds this provider, so one installed by someone
    // else stays. This comes before the delete, which would otherwise leave the slot pointing at
    // freed memory.
    if (GetIAnimationStateNetworkProvider() == s_NetworkProvider)
        SetIAnimationStateNetworkProvider(nullptr);
    delete s_NetworkProvider;
    s_NetworkProvider = nullptr;
    SetAnimationClipChangedCallback(nullptr);
    SetAnimationEventDispatcher(nullptr);
    CleanupAnimationManager();
}
} // namespace

void InstallLegacyAnimation(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepLegacyAnimationFixedUpdate, &PlayerLoopLegacyAnimationFixedUpdate);
    InstallLoopStep(registrar, kPlayerLoopStepLegacyAnimationUpdate, &PlayerLoopLegacyAnimationUpdate);
    registrar.AddRegistrationStep(&RegisterAnimationBindings);
    // Runs at once, whereas the bindings are handed over as a registration step. The matching stop
    // is registered right after it, for the module's removal.
    StartLegacyAnimation();
    registrar.AtRemoval(&StopLegacyAnimation);
}
