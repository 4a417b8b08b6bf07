// The animation playables' wrappers and their type checks.
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationPlayables.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::Animations
{
using Playables::PlayableHandle;

namespace
{
// TypeAttributes of the wrappers: public, sealed, sequential, serializable, before-field-init.
const uint32_t kWrapperAttributes = 0x102109;

// Wraps playable handles in typed value records and guards which handle each may hold. Define
// registers what the wrappers share, and each ManagedClass() adds its own methods before closing
// the definition. The layer mixer, offset and controller constructors all end in this function,
// which compares the playable's type with the wrapper's and stores the handle only if it passes.
template <class W> void StoreCheckedHandle(W& wrapper, PlayableHandle handle)
{
    // An invalid handle skips the type check and is stored, which lets a wrapper be built around
    // the null handle. The order matters: the playable's type is asked for only once the handle is
    // known to be valid.
    if (handle.IsValid() && handle.GetPlayableType() != TypeOf<W>())
    {
        const std::string message =
            "The playable of the handle is not an " + ManagedClassFullName(ManagedClassOf<W>()) + ".";
        // Raised before the store, so a refused handle leaves m_Handle unchanged.
        KestromThrowCorlib("InvalidCastException", message.c_str());
    }
    wrapper.m_Handle = handle;
}

template <class W> ManagedClassDefinition<W> Define(const char* name)
{
    ManagedClassDefinition<W> definition(AnimationModuleImage(), "OrvixEngine.Animations", name, nullptr,
                                         kKestromClassValueType, kWrapperAttributes);
    // `template` is required after the dot because the definition's type depends on W. Done() is
    // left to the caller, so that more methods can still be chained on.
    definition.template Field<&W::m_Handle>("m_Handle", kKestromFieldPrivate)
        .template Method<&W::GetHandle>("GetHandle")
        .template Method<&W::Equals>("Equals");
    return definition;
}
} // namespace

KestromClass* AnimationClipPlayable::ManagedClass()
{
    // Nothing beyond the shared members: neither this wrapper nor the mixer registers a
    // constructor or get_Null.
    static KestromClass* s_Class = Define<AnimationClipPlayable>("AnimationClipPlayable").Done();
    return s_Class;
}

KestromClass* AnimationMixerPlayable::ManagedClass()
{
    static KestromClass* s_Class = Define<AnimationMixerPlayable>("AnimationMixerPlayable").Done();
    return s_Class;
}

KestromClass* AnimationLayerMixerPlayable::ManagedClass()
{
    static KestromClass* s_Class = Define<AnimationLayerMixerPlayable>("AnimationLayerMixerPlayable")
                                       .Method<&AnimationLayerMixerPlayable::get_Null>("get_Null")
                                       .Method<&AnimationLayerMixerPlayable::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

void AnimationLayerMixerPlayable::Construct(PlayableHandle handle)
{
    StoreCheckedHandle(*this, handle);
}

KestromClass* AnimationOffsetPlayable::ManagedClass()
{
    static KestromClass* s_Class = Define<AnimationOffsetPlayable>("AnimationOffsetPlayable")
                                       .Method<&AnimationOffsetPlayable::get_Null>("get_Null")
                                       .Method<&AnimationOffsetPlayable::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

void AnimationOffsetPlayable::Construct(PlayableHandle handle)
{
    StoreCheckedHandle(*this, handle);
}

KestromClass* AnimatorControllerPlayable::ManagedClass()
{
    static KestromClass* s_Class = Define<AnimatorControllerPlayable>("AnimatorControllerPlayable")
                                       .Method<&AnimatorControllerPlayable::get_Null>("get_Null")
                                       .Method<&AnimatorControllerPlayable::Construct>(".ctor")
                                       .Method<&AnimatorControllerPlayable::SetHandle>("SetHandle")
                                       .Done();
    return s_Class;
}

void AnimatorControllerPlayable::Construct(PlayableHandle handle)
{
    // SetHandle reads m_Handle before writing it, so the field needs a known value first; leftover
    // contents that looked valid would make construction raise.
    m_Handle = PlayableHandle::get_Null();
    SetHandle(handle);
}

void AnimatorControllerPlayable::SetHandle(PlayableHandle handle)
{
    // The test is for validity, not for having been set: a wrapper constructed with the null
    // handle still accepts a real one later, and after that a second call raises while the first
    // handle stays valid.
    if (m_Handle.IsValid())
        KestromThrowCorlib("InvalidOperationException",
                           "Cannot set the handle of an AnimatorControllerPlayable that holds a valid one.");
    StoreCheckedHandle(*this, handle);
}

namespace
{
// Registers these five wrappers separately, as DefineAnimationModule does not list them; Define
// puts them in the same image.
const KestromImageRegistrar s_AnimationPlayablesRegistrar(
    []
    {
        AnimationClipPlayable::ManagedClass();
        AnimationMixerPlayable::ManagedClass();
        AnimationLayerMixerPlayable::ManagedClass();
        AnimationOffsetPlayable::ManagedClass();
        AnimatorControllerPlayable::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::Animations
