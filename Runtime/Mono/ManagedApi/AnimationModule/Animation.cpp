// The legacy animation component's and the clip's calls into the engine.
#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
// Gives scripts the legacy animation component, its clips and an enumerator over its states. The
// file-level call objects each carry the name of one engine function, and the member functions
// pass `this` and their arguments straight to them, so playback state stays in the engine. Each
// ManagedClass() builds its class description on first use, asking for the parent or enclosing
// class on the way. The enumerator holds an animation and an index only, and goes through
// GetStateCount and GetStateAtIndex at each step.
const InstanceInternalCall<bool(Animation*, KestromString*, PlayMode)> s_PlayByName("OrvixEngine.Animation::Play");
const InstanceInternalCall<bool(Animation*, PlayMode)> s_PlayDefaultClip("OrvixEngine.Animation::PlayDefaultAnimation");
const InternalCall<void(Animation*)> s_StopAnimation("OrvixEngine.Animation::INTERNAL_CALL_Stop");
const InstanceInternalCall<bool(Animation*)> s_AnimationIsPlaying("OrvixEngine.Animation::get_isPlaying");
const InstanceInternalCall<AnimationClip*(Animation*)> s_GetDefaultClip("OrvixEngine.Animation::get_clip");
const InstanceInternalCall<AnimationState*(Animation*, KestromString*)>
    s_GetStateByName("OrvixEngine.Animation::GetState");
const InstanceInternalCall<int32_t(Animation*)> s_AnimationStateCount("OrvixEngine.Animation::GetStateCount");
const InstanceInternalCall<AnimationState*(Animation*, int32_t)>
    s_AnimationStateAtIndex("OrvixEngine.Animation::GetStateAtIndex");
const InstanceInternalCall<float(AnimationClip*)> s_GetClipLength("OrvixEngine.AnimationClip::get_length");
const InternalCall<void(AnimationClip*)> s_CreateClip("OrvixEngine.AnimationClip::Internal_CreateAnimationClip");
} // namespace

KestromClass* PlayModeClass()
{
    // The function-local static runs its initialiser on the first call only; later calls return
    // the same class pointer. Every class getter here works this way, so the enum or class is not
    // defined twice.
    static KestromClass* s_Class =
        KestromDefineEnum(AnimationModuleImage(), "OrvixEngine", "PlayMode", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* Motion::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Motion>(AnimationModuleImage(), "OrvixEngine", "Motion", ManagedClassOf<Object>())
            .Done();
    return s_Class;
}

KestromClass* AnimationClip::ManagedClass()
{
    // Asking for Motion's class here defines it first if need be, and Motion does the same for
    // Object, so a parent exists before its child. New is static and returns the object it
    // allocates, yet it is registered as the constructor.
    static KestromClass* s_Class = ManagedClassDefinition<AnimationClip>(AnimationModuleImage(), "OrvixEngine",
                                                                         "AnimationClip", ManagedClassOf<Motion>())
                                       .Method<&AnimationClip::New>(".ctor")
                                       .Method<&AnimationClip::get_length>("get_length")
                                       .Done();
    return s_Class;
}

AnimationClip* AnimationClip::New()
{
    auto* clip = static_cast<AnimationClip*>(KestromAllocateObject(ManagedClass()));
    // Allocation must come first: the engine call takes the managed object and binds the native
    // clip to it. Until it returns, the clip has nothing behind it for get_length to ask about.
    s_CreateClip(clip);
    return clip;
}

float AnimationClip::get_length()
{
    return s_GetClipLength(this);
}

KestromClass* Animation::ManagedClass()
{
    // `&Animation::Play` names four overloads, and a template argument must be one exact function.
    // Casting to these member pointer types picks each one; all four are registered as "Play" and
    // differ by parameters alone. A new overload needs its own typedef and its own Method line.
    typedef bool (Animation::*PlayDefault)();
    typedef bool (Animation::*PlayDefaultWithMode)(PlayMode);
    typedef bool (Animation::*PlayByName)(KestromString*);
    typedef bool (Animation::*PlayByNameWithMode)(KestromString*, PlayMode);
    static KestromClass* s_Class = ManagedClassDefinition<Animation>(AnimationModuleImage(), "OrvixEngine", "Animation",
                                                                     ManagedClassOf<Behaviour>())
                                       .Method<static_cast<PlayDefault>(&Animation::Play)>("Play")
                                       .Method<static_cast<PlayDefaultWithMode>(&Animation::Play)>("Play")
                                       .Method<static_cast<PlayByName>(&Animation::Play)>("Play")
                                       .Method<static_cast<PlayByNameWithMode>(&Animation::Play)>("Play")
                                       .Method<&Animation::Stop>("Stop")
                                       .Method<&Animation::get_isPlaying>("get_isPlaying")
                                       .Method<&Animation::get_clip>("get_clip")
                                       .Method<&Animation::get_Item>("get_Item")
                                       .Method<&Animation::GetStateCount>("GetStateCount")
                                       .Method<&Animation::GetStateAtIndex>("GetStateAtIndex")
                                       .Method<&Animation::GetEnumerator>("GetEnumerator")
                                       .Done();
    return s_Class;
}

bool Animation::Play()
{
    return Play(PlayMode::StopSameLayer);
}

bool Animation::Play(PlayMode mode)
{
    // The default clip has an engine function of its own, so no name or null string is passed to
    // the by-name call.
    return s_PlayDefaultClip(this, mode);
}

bool Animation::Play(KestromString* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

bool Animation::Play(KestromString* animation, PlayMode mode)
{
    return s_PlayByName(this, animation, mode);
}

void Animation::Stop()
{
    s_StopAnimation(this);
}

bool Animation::get_isPlaying()
{
    return s_AnimationIsPlaying(this);
}

AnimationClip* Animation::get_clip()
{
    return s_GetDefaultClip(this);
}

AnimationState* Animation::get_Item(KestromString* name)
{
    return s_GetStateByName(this, name);
}

int32_t Animation::GetStateCount()
{
    return s_AnimationStateCount(this);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return s_AnimationStateAtIndex(this, index);
}

Animation::Enumerator* Animation::GetEnumerator()
{
    // A new enumerator for each call, so nested loops over one animation keep separate positions.
    return Enumerator::New(this);
}

KestromClass* Animation::Enumerator::ManagedClass()
{
    // Enclosed in Animation's class instead of placed in the image. The three registered methods
    // are the members of IEnumerator, which is how a foreach drives it.
    static KestromClass* s_Class =
        ManagedClassDefinition<Enumerator>(ManagedClassOf<Animation>(), "Enumerator", nullptr)
            .Field<&Enumerator::m_Outer>("m_Outer", kKestromFieldPrivate)
            .Field<&Enumerator::m_CurrentIndex>("m_CurrentIndex", kKestromFieldPrivate)
            .Method<&Enumerator::get_Current>("get_Current")
            .Method<&Enumerator::MoveNext>("MoveNext")
            .Method<&Enumerator::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

Animation::Enumerator* Animation::Enumerator::New(Animation* outer)
{
    auto* enumerator = static_cast<Enumerator*>(KestromAllocateObject(ManagedClass()));
    enumerator->m_Outer = outer;
    // One before the first state, since MoveNext steps before it compares.
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

KestromObject* Animation::Enumerator::get_Current()
{
    if (m_Outer == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // No range check here: before the first MoveNext the index is -1, and after the last it is at
    // least the count, so in both cases the engine's own bounds check answers.
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

bool Animation::Enumerator::MoveNext()
{
    // Checked before the index moves, so a call that raises leaves the position as it was.
    if (m_Outer == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // With two states the index goes -1 to 0 (true), 1 (true), 2 (false). It keeps growing on
    // further calls, 3 and so on, until Reset.
    return ++m_CurrentIndex < m_Outer->GetStateCount();
}

void Animation::Enumerator::Reset()
{
    m_CurrentIndex = -1;
}
} // namespace OrvixEngine
