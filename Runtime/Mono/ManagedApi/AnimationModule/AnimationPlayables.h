#pragma once
// The playable wrappers of OrvixEngine.Animations: each holds one playable handle. Wrappers are
// equal when their handles name the same node at the same version; the layer mixer, offset and
// controller wrappers refuse a valid handle whose playable is of another type, and a controller
// wrapper takes one handle only.
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"

namespace OrvixEngine::Animations
{
using Playables::PlayableHandle;

template <class Self> struct AnimationPlayableWrapper
{
    PlayableHandle m_Handle;

    PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(Self other) const { return PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
};

struct AnimationClipPlayable : AnimationPlayableWrapper<AnimationClipPlayable>
{
    static KestromClass* ManagedClass();
};

struct AnimationMixerPlayable : AnimationPlayableWrapper<AnimationMixerPlayable>
{
    static KestromClass* ManagedClass();
};

struct AnimationLayerMixerPlayable : AnimationPlayableWrapper<AnimationLayerMixerPlayable>
{
    static KestromClass* ManagedClass();
    static AnimationLayerMixerPlayable get_Null() { return {{PlayableHandle::get_Null()}}; }
    // Raises InvalidCastException for a valid handle of another playable type.
    void Construct(PlayableHandle handle);
};

struct AnimationOffsetPlayable : AnimationPlayableWrapper<AnimationOffsetPlayable>
{
    static KestromClass* ManagedClass();
    static AnimationOffsetPlayable get_Null() { return {{PlayableHandle::get_Null()}}; }
    void Construct(PlayableHandle handle);
};

struct AnimatorControllerPlayable : AnimationPlayableWrapper<AnimatorControllerPlayable>
{
    static KestromClass* ManagedClass();
    static AnimatorControllerPlayable get_Null() { return {{PlayableHandle::get_Null()}}; }
    // Starts from the null handle, then SetHandle.
    void Construct(PlayableHandle handle);
    // Raises InvalidOperationException when a valid handle is held already, then checks the type
    // as the other wrappers do.
    void SetHandle(PlayableHandle handle);
};
} // namespace OrvixEngine::Animations
