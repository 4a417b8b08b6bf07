/*
 * Drives a component that plays named clips on a GameObject hierarchy. Playback states are built
 * lazily from the clip list on the first lookup by name, clip or index, and m_States owns both
 * them and the clones made for queued playback. Play requests end in CrossFadeState, which changes
 * enable flags and weights, or in m_Queue, whose entries wait until the running states have little
 * enough time left. UpdateAnimation then advances the states, frees marked ones, starts due queue
 * entries and samples, in that order. Renderer visibility, the enabled flag and the play mode
 * decide whether the component is linked into a manager list.
 */
#include "Modules/Animation/Legacy/Animation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo Animation::s_TypeRecord;

namespace
{
// The cast filters by type, and the result can be null, so BuildAnimationStates and
// PlayDefaultAnimation test it before use.
AnimationClip* ResolveClip(const PPtr<AnimationClip>& reference)
{
    return dynamic_object_cast<AnimationClip>(PPtrResolveInstanceID(reference.GetInstanceID()));
}

void LogNotFound(const core::string& name, int32_t instanceID)
{
    // snprintf cuts the text at 1023 characters plus the terminator, so a very long state name
    // shortens the message instead of overrunning the buffer.
    char message[1024];
    std::snprintf(message, sizeof(message),
                  "The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                  "animation clip with the name '%s' or call this function only for existing animations.",
                  name.c_str(), name.c_str());
    LogMessage(message, 0, "", __LINE__, kLogModeError, instanceID);
}

void LogNotAttached(const core::string& name, int32_t instanceID)
{
    char message[1024];
    std::snprintf(message, sizeof(message),
                  "The animation state %s could not be played because it is not attached to the animation "
                  "component!\nYou have to provide an animation state that is attached to the same animation "
                  "component.",
                  name.c_str());
    LogMessage(message, 0, "", __LINE__, kLogModeError, instanceID);
}

constexpr float kInstantFade = 0.001f;
} // namespace

Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_AffectedTransforms(label), m_CachedRenderers(label), m_BoundCurves(label),
      m_States(label), m_Queue(label)
{
    SetEnabledByteForLoading(1);
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    // The renderers hold this object as raw callback data, so the callbacks must be removed before
    // the memory goes away.
    ClearRendererCache();
    ClearBoundCurves();
    DeleteStates();
}

template <class V> void Animation::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Align();
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    if (transfer.IsVersion(2))
    {
        bool onlyIfVisible = false;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        // Version 2 data stores a bool here: true becomes kCullingBasedOnRenderers and false
        // becomes kCullingAlwaysAnimate.
        m_CullingType = onlyIfVisible ? kCullingBasedOnRenderers : kCullingAlwaysAnimate;
    }
    transfer.Transfer(m_CullingType, "m_CullingType");
    // Culling types 2 and 3 of older data both cull by the renderers now.
    if (V::IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

AnimationClip* Animation::GetClip() const
{
    return ResolveClip(m_Animation);
}

// m_States owns its elements, while queue entries merely point at them, so both are emptied
// together. A second call finds an empty array, which lets CleanupBeforeDestroy and the destructor
// both call this.
void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    m_ActiveStateCount = 0;
}

void Animation::BuildAnimationStates()
{
    // Existing states are kept, so the lookup methods can call this every time at little cost. If
    // no clip was usable, m_States stays empty and the next call tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteStates();
    m_States.reserve(m_Animations.size());
    const double now = GetLegacyAnimationTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = ResolveClip(reference);
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            char message[1024];
            std::snprintf(message, sizeof(message),
                          "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                          clip->GetName(), GetName());
            LogMessage(message, 0, "", __LINE__, kLogModeWarning, clip->GetInstanceID());
            continue;
        }
        AnimationState* state = new AnimationState();
        // The clip's own wrap mode wins unless it is 0. A clip with 0 on a component with 2 gives
        // 2; a clip with 1 gives 1 whatever the component says.
        const int32_t mode = clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode;
        state->Init(clip->GetName(), clip, mode, false, now);
        m_States.push_back(state);
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        RebuildRendererCache();
    m_DirtyFlags |= kRebuildBindings;
    // Must follow the filling of m_States, because in play mode a component without states is not
    // linked. The renderer path above registers too, but it runs for one culling type only.
    RegisterWithManager();
}

AnimationState* Animation::GetState(const core::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAt(int index)
{
    BuildAnimationStates();
    // The sign test comes first because a negative index cast to size_t would turn into a huge
    // value. Out-of-range indices give null.
    return index >= 0 && size_t(index) < m_States.size() ? m_States[index] : nullptr;
}

bool Animation::IsInStates(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

bool Animation::Play(const core::string& name, int32_t mode)
{
    // Reports whether a state of that name exists, so callers can tell that nothing plays.
    if (GetState(name) == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return false;
    }
    // A queued play becomes a clone that waits for its own layer with fade length 0, so it starts
    // once nothing enabled on that layer has time left. Other modes take effect immediately.
    if (mode == kPlayQueued)
        QueueCrossFade(name, false, kStopSameLayer, 0.0f);
    else
        CrossFade(name, mode, 0.0f);
    return true;
}

void Animation::CrossFade(const core::string& name, int32_t mode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return;
    }
    CrossFadeState(*state, mode, true, fadeLength);
}

// Returns the clone that will play, not the state called name, so changes a caller makes to the
// result leave the original state alone. Null means the name was not found.
AnimationState* Animation::QueueCrossFade(const core::string& name, bool playNow, int32_t mode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return nullptr;
    }
    return QueueCrossFadeState(*state, playNow, mode, fadeLength);
}

bool Animation::PlayDefaultAnimation(int32_t mode)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr)
        return false;
    // The default clip is matched by pointer against the built states, so it has to be in
    // m_Animations as well and must have passed the legacy check there.
    AnimationState* state = GetStateWithClip(clip);
    if (state == nullptr)
    {
        LogMessage("Default clip could not be found in attached animations list.", 0, "", __LINE__, kLogModeLog,
                   GetInstanceID());
        return false;
    }
    PlayState(*state, mode);
    return true;
}

void Animation::PlayState(AnimationState& state, int32_t mode)
{
    if (mode == kPlayQueued)
        QueueCrossFadeState(state, false, kStopSameLayer, 0.0f);
    else
        CrossFadeState(state, mode, true, 0.0f);
}

// Walks the states on the target's layer, or on all layers when mode has the kStopAll bit, raising
// the target and lowering the rest. The target is enabled only when the loop meets it in m_States,
// so a state belonging to another component is not started, just reported at the end.
void Animation::CrossFadeState(AnimationState& target, int32_t mode, bool dropQueued, float fadeLength)
{
    const bool allLayers = (mode & kStopAll) != 0;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength > kInstantFade)
                state->Fade(1.0f, fadeLength, false);
            else
                state->SetWeight(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > kInstantFade)
            state->Fade(0.0f, fadeLength, true);
        else
        {
            // Without a fade there is no ramp to wait for, so the state is stopped and its weight
            // zeroed in the same call.
            state->Stop();
            state->SetWeight(0.0f, false);
        }
    }
    // Drops waiting entries that this request replaces, using the same layer rule as above.
    // ProcessQueue passes false because its own entry is still in m_Queue at that point and would
    // otherwise be stopped and marked for destruction.
    if (dropQueued)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (allLayers || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                // The clone is only marked here, since m_States still holds it; UpdateAnimation
                // does the delete on its next pass.
                queued->SetFlag(AnimationState::kMarkedForDestruction, true);
                m_Queue.erase(m_Queue.begin() + i);
            }
            else
                ++i;
        }
    }
    if (!IsInStates(&target))
        LogNotAttached(target.GetName(), GetInstanceID());
}

// Appends a second state for the same clip, so a clip can be queued while its original is still
// playing. The clone of "Walk" is named "Walk - Queued Clone", so looking up "Walk" by name does
// not return it. A source outside m_States gives null.
AnimationState* Animation::CloneState(AnimationState& source)
{
    if (!IsInStates(&source))
    {
        LogNotAttached(source.GetName(), GetInstanceID());
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), source.GetWrapMode(), true,
                GetLegacyAnimationTime());
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurves(source);
    m_States.push_back(clone);
    m_DirtyFlags |= kStatesChanged;
    return clone;
}

AnimationState* Animation::QueueCrossFadeState(AnimationState& state, bool playNow, int32_t mode, float fadeLength)
{
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    // With playNow the clone never enters m_Queue, so the dropping of queued entries in
    // CrossFadeState cannot hit it.
    if (playNow)
        CrossFadeState(*clone, mode, true, fadeLength);
    else
        m_Queue.push_back({mode, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Queue entries own nothing, so clearing them only cancels the pending starts.
    m_Queue.clear();
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

// Starts each queued entry whose fade is at least as long as the time left in what it has to wait
// for. With 0.25 seconds left, a fade of 0.3 starts now and a fade of 0.1 keeps waiting. Where
// nothing is enabled the time left is 0, so even a zero fade starts at once.
void Animation::ProcessQueue()
{
    // Remaining play time of the finite states, over all layers (index 0) or one layer (index 1).
    auto remaining = [this](bool oneLayer, int32_t layer)
    {
        float longest = 0.0f;
        for (const AnimationState* state : m_States)
        {
            if (!state->IsEnabled() || (oneLayer && state->GetLayer() != layer))
                continue;
            const int32_t mode = state->GetWrapMode();
            // Other wrap modes have no end to wait for and count as infinite, so an entry with a
            // finite fade stays queued while such a state is enabled. A state without a clip
            // counts the same way.
            const float left = (mode == kWrapModeDefault || mode == kWrapModeOnce) && state->GetClip() != nullptr
                                   ? float(state->GetClipEnd() - state->GetTime())
                                   : std::numeric_limits<float>::infinity();
            longest = std::max(longest, left);
        }
        return longest;
    };
    bool allKnown = false, layerKnown = false;
    float allTime = 0.0f, layerTime = 0.0f;
    int32_t knownLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        float left;
        if ((entry.mode & kStopAll) != 0)
        {
            if (!allKnown)
                allTime = remaining(false, 0), allKnown = true;
            left = allTime;
        }
        else
        {
            const int32_t layer = entry.state->GetLayer();
            // Only the last layer's result is kept: entries on layers 0, 0, 1 cost two scans,
            // while 0, 1, 0 cost three.
            if (!layerKnown || layer != knownLayer)
                layerTime = remaining(true, layer), layerKnown = true, knownLayer = layer;
            left = layerTime;
        }
        if (entry.fadeLength >= left)
        {
            CrossFadeState(*entry.state, entry.mode, false, entry.fadeLength);
            m_Queue.erase(m_Queue.begin() + i);
            // The entry just started is now enabled and has time left itself, so both cached times
            // are stale. Measuring again makes a second entry on the same layer wait for the first
            // instead of starting with it.
            allKnown = layerKnown = false;
        }
        else
            ++i;
    }
}

void Animation::SortStates()
{
    // Highest layer first; within a layer by name, descending, a prefix after the longer name.
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
                     });
}

// Runs one step for the given time. The states advance first, so ProcessQueue sees current times
// and skips those that have ended; sampling comes last, so it includes whatever the queue has just
// started.
void Animation::UpdateAnimation(double time)
{
    bool needsSample = false;
    dynamic_array<AnimationState*> stopped(kMemTempAlloc);
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // The flag is read after the update call, so a state that gets marked during its own
        // update is not collected. The stopped list is used again after the deletions below and
        // must hold live states only.
        if (state->IsEnabled() && state->UpdateAnimationState(time, this) &&
            !state->HasFlag(AnimationState::kMarkedForDestruction))
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        // Each state's changes are merged into the component's flags and then cleared, so one
        // change is not reported again on the next update.
        m_DirtyFlags |= uint32_t(state->GetDirtyMask());
        state->ClearDirtyMask();
        if (state->HasFlag(AnimationState::kMarkedForDestruction))
        {
            // Both lists hold raw pointers, so the state is taken out of them before it is
            // deleted.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            for (size_t q = 0; q < m_Queue.size();)
                if (m_Queue[q].state == state)
                    m_Queue.erase(m_Queue.begin() + q);
                else
                    ++q;
            delete state;
            m_States.erase(m_States.begin() + i);
            m_DirtyFlags |= kStatesChanged;
            m_ActiveStateCount = 0;
            // Erasing moved the next state into slot i, so the index must not advance.
            continue;
        }
        ++i;
    }
    // Taken after the loop, which may itself remove entries. ProcessQueue only removes, so a
    // different size means something started, and needsSample was worked out before that state was
    // enabled.
    const size_t queuedBefore = m_Queue.size();
    ProcessQueue();
    if (m_Queue.size() != queuedBefore)
        needsSample = true;
    // Setup and cleanup bracket Sample for the states that ended in this step. Sampling is forced
    // for them because they may no longer be enabled, in which case the test in the loop would not
    // ask for it.
    for (AnimationState* state : stopped)
        state->SetupUnstoppedState();
    if (!stopped.empty())
        needsSample = true;
    if (needsSample)
        Sample();
    for (AnimationState* state : stopped)
        state->CleanupUnstoppedState();
}

// Unlinks first, so each early return leaves the component off the lists and a repeated call
// cannot link it twice. Call it again whenever an input changes: activity, enabled flag,
// visibility, culling type, physics flag or the presence of states.
void Animation::RegisterWithManager()
{
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Outside play mode an active object is linked regardless of visibility, enabled flag or
    // states.
    if (!::IsPlaying())
    {
        manager->Link(*this, AnimationManager::kUpdateList);
        return;
    }
    if (!GetEnabled() || (!m_Visible && m_CullingType != kCullingAlwaysAnimate) || m_States.empty())
        return;
    manager->Link(*this, m_AnimatePhysics ? AnimationManager::kFixedUpdateList : AnimationManager::kUpdateList);
}

void Animation::UnregisterFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::ClearRendererCache()
{
    for (Renderer* renderer : m_CachedRenderers)
        Object::RemoveEventCallback(renderer, &Animation::OnRendererEvent, this);
    m_CachedRenderers.clear();
}

// Collects one renderer per GameObject from this object and all its descendants, and subscribes to
// its events. The old cache is cleared first so that no renderer is subscribed twice.
void Animation::RebuildRendererCache()
{
    ClearRendererCache();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    if (root != nullptr)
    {
        dynamic_array<Transform*> stack(kMemTempAlloc);
        stack.push_back(root);
        while (!stack.empty())
        {
            Transform* transform = stack.back();
            stack.pop_back();
            // Children are pushed last to first so that they are popped in their natural order.
            // Counting down to 1 and using c - 1 keeps the unsigned counter from wrapping when
            // there are no children.
            for (uint32_t c = transform->GetChildrenCount(); c > 0; --c)
                stack.push_back(&transform->GetChild(c - 1));
            GameObject* owner = transform->GetGameObjectPtr();
            if (owner == nullptr)
                continue;
            Renderer* renderer = static_cast<Renderer*>(owner->FindComponentOfType(Renderer::GetClassTypeRecord()));
            if (renderer == nullptr)
                continue;
            m_CachedRenderers.push_back(renderer);
            Object::AddEventCallback(renderer, &Animation::OnRendererEvent, this);
        }
    }
    RecomputeVisibility();
}

// One visible renderer is enough. An empty cache counts as invisible, which in play mode keeps the
// component unlinked unless the culling type is kCullingAlwaysAnimate.
void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (const Renderer* renderer : m_CachedRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisible(visible);
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int32_t eventKind)
{
    Animation& animation = *static_cast<Animation*>(userData);
    // One renderer appearing settles the answer, but one disappearing does not, since others may
    // still be visible; that case needs the full scan.
    if (eventKind == kObjectEventBecameVisible)
        animation.SetVisible(true);
    else if (eventKind == kObjectEventBecameInvisible)
        animation.RecomputeVisibility();
    else if (eventKind == kObjectEventDestroy)
    {
        dynamic_array<Renderer*>& cache = animation.m_CachedRenderers;
        for (size_t i = 0; i < cache.size(); ++i)
            if (cache[i] == renderer)
            {
                // The last element fills the gap, as the order of the cache does not matter. The
                // removal has to come before the scan below, which would otherwise query the
                // renderer being destroyed.
                cache[i] = cache.back();
                cache.pop_back();
                break;
            }
        animation.RecomputeVisibility();
    }
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!::IsPlaying())
        return;
    // Read before registering, because RegisterWithManager always unlinks first. A component that
    // has just become linked is updated right here, so it does not show an outdated pose until the
    // manager's next pass.
    const bool wasLinked = m_ManagerNode.IsInList();
    RegisterWithManager();
    if (!wasLinked && m_ManagerNode.IsInList())
        UpdateAnimation(GetLegacyAnimationTime());
}

void Animation::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    ClearRendererCache();
    // Without states there is nothing to cull yet; BuildAnimationStates fills the cache when it
    // creates them.
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        RebuildRendererCache();
    GameObject* gameObject = GetGameObjectPtr();
    if ((mode & (1 | 4 | 8)) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActive() &&
        ::IsPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    Stop();
    if (!m_BoundCurves.empty())
    {
        ClearBoundCurves();
        // The states survive deactivation but their curve bindings do not, so the flag requests
        // new bindings.
        m_DirtyFlags |= kRebuildBindings;
    }
}

void Animation::CleanupBeforeDestroy()
{
    DeleteStates();
    m_ManagerNode.RemoveFromList();
    Behaviour::CleanupBeforeDestroy();
}

static void InitializeAnimationClass()
{
    // The second name in each pair is the one Transfer uses, so data saved under the first name
    // still loads. The m_AnimateOnlyIfVisible pair matters only to the version 2 branch.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void RegisterAnimationClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Animation::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Animation", "",
                                  kClassIDAnimation, sizeof(Animation), &ProduceObjectOfClass<Animation>, false);
    desc.initCallback = &InitializeAnimationClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, so no code here has to call RegisterAnimationClass
// explicitly.
static ClassRegistrar s_AnimationRegistrar(&RegisterAnimationClass);
