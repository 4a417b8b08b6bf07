/*
 * Gives animation nodes their default behaviour in a playable graph: a call on a node is passed
 * down to the animation playables in its ports, which do the same until a class with its own
 * override handles it. Evaluation hands every input the same output object, with no blending at
 * this level. Two kinds of state travel beside that: an inputs-changed flag, gathered from below
 * by a query, and binding flags, where a request made on a node is also noted on the topmost
 * animation playable above it.
 */
#include "Modules/Animation/Playables/AnimationPlayable.h"

#include "Modules/Animation/Director/PlayableConnections.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

AnimationPlayable::AnimationPlayable(Class animationClass)
    : Playable(kPlayableKindAnimation), m_AnimationClass(animationClass)
{
}

AnimationPlayable::~AnimationPlayable()
{
    m_ReferencedObject = 0;
}

AnimationPlayable* AnimationPlayable::AsAnimation(Playable* playable)
{
    // The connection test comes first because GetKind may only be called on a real playable, and a
    // port can also hold a marker.
    return IsConnectedPlayable(playable) && playable->GetKind() == kPlayableKindAnimation
               ? static_cast<AnimationPlayable*>(playable)
               : nullptr;
}

void AnimationPlayable::Cleanup()
{
    // Virtual, so a derived class releases its own bindings here, before the base cleanup runs.
    DeallocateBindings();
    Playable::Cleanup();
}

bool AnimationPlayable::SetInputConnection(Playable* input, int32_t port)
{
    const bool connected = Playable::SetInputConnection(input, port);
    m_InputsChanged = true;
    return connected;
}

AnimationPlayable* AnimationPlayable::GetEffectiveInput(int32_t port) const
{
    if (port < 0 || port >= GetInputCount())
        return nullptr;
    Playable* playable = GetInput(port);
    while (IsConnectedPlayable(playable) && playable->GetKind() != kPlayableKindAnimation)
    {
        // The same port number is followed down through each playable of another kind, so it must
        // exist there too: port 2 over a playable with 2 inputs gives null.
        if (port >= playable->GetInputCount())
            return nullptr;
        playable = playable->GetInput(port);
    }
    return AsAnimation(playable);
}

namespace
{
// Visits inputs in port order and skips ports that resolve to no animation playable; the index
// passed on is this node's own port, whatever was looked through.
template <class Visit> void ForEachInput(const AnimationPlayable& playable, const Visit& visit)
{
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* input = playable.GetEffectiveInput(i))
            visit(*input, i);
}
} // namespace

void AnimationPlayable::Bind(const AnimationEvaluationConstant& constant)
{
    AllocateBindings(constant);
}

void AnimationPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.EvaluateRootMotion(constant, input, output); });
}

void AnimationPlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                          const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.EvaluateAnimation(constant, input, output); });
}

void AnimationPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.CollectAnimationClips(clips); });
}

void AnimationPlayable::CapturePoses(const AnimationEvaluationConstant& constant,
                                     const AnimationEvaluationOutput& evaluated)
{
    // Cleared before descending, so HasInputsChanged reports only changes made after the last
    // capture for nodes using this version.
    m_InputsChanged = false;
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.CapturePoses(constant, evaluated); });
}

void AnimationPlayable::ProcessEvents(AnimationEventList& events, float weight)
{
    // Weights multiply down the tree: 0.5 arriving here and a port weight of 0.4 pass 0.2 to that
    // input.
    ForEachInput(*this,
                 [&](AnimationPlayable& p, int32_t port) { p.ProcessEvents(events, weight * GetInputWeight(port)); });
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimationPlayable*>& playables)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.CollectControllerPlayables(playables); });
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.CollectClipPlayables(playables); });
}

void AnimationPlayable::RegisterUser(ObjectUserList& user)
{
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { p.RegisterUser(user); });
}

void AnimationPlayable::AllocateBindings(const AnimationEvaluationConstant&)
{
    // Marks this node alone; the inputs are not bound from here, and the subtree flag stays set
    // until ClearSubtreeNeedsBinding.
    m_Bound = true;
    m_NeedsBinding = false;
}

void AnimationPlayable::DeallocateBindings()
{
    m_Bound = false;
}

bool AnimationPlayable::HasInputsChanged() const
{
    bool changed = m_InputsChanged;
    // Once a change is found, the short-circuit spares the remaining inputs their recursive query.
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { changed = changed || p.HasInputsChanged(); });
    return changed;
}

bool AnimationPlayable::QueryInputsFlag() const
{
    bool flag = false;
    ForEachInput(*this, [&](AnimationPlayable& p, int32_t) { flag = flag || p.QueryInputsFlag(); });
    return flag;
}

bool AnimationPlayable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    const bool connected = Playable::Connect(source, target, sourceOutputPort, targetInputPort);
    // Done after the base call, so a flag raised while connecting does not survive. An end of
    // another kind yields null and is skipped.
    if (AnimationPlayable* s = AsAnimation(source))
        s->m_InputsChanged = false;
    if (AnimationPlayable* t = AsAnimation(target))
        t->m_InputsChanged = false;
    return connected;
}

void AnimationPlayable::DisconnectInput(int32_t port)
{
    Playable::DisconnectInput(port);
    m_InputsChanged = false;
}

AnimationPlayable* AnimationPlayable::FindTopmost()
{
    Playable* playable = this;
    for (;;)
    {
        // With several outputs there is no single way up, so no topmost playable exists; this
        // applies to the starting node as well.
        if (playable->GetOutputCount() > 1)
            return nullptr;
        Playable* above = playable->GetOutputCount() == 0 ? nullptr : playable->GetOutput(0);
        // Must precede the calls on the node above, since the marker is not a playable.
        if (above == kPortTakenByNonPlayable)
            return nullptr;
        if (above == nullptr)
            return AsAnimation(playable);
        // Unlike GetEffectiveInput, the climb does not look through other kinds: it ends at the
        // last animation playable below one.
        if (above->GetKind() != kPlayableKindAnimation)
            return AsAnimation(playable);
        playable = above;
    }
}

void AnimationPlayable::SetNeedsBinding()
{
    m_NeedsBinding = true;
    AnimationPlayable* topmost = FindTopmost();
    // A node that is itself topmost carries only its own flag, and without a topmost playable
    // nothing above is marked.
    if (topmost != nullptr && topmost != this)
        topmost->m_SubtreeNeedsBinding = true;
}
