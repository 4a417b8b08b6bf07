// The clip's calls into the engine and the engine's calls of its script callbacks.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioClip.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
namespace
{
// Reads a clip's properties from the engine and passes the engine's requests for samples and
// position changes on to script delegates stored on the clip. The delegates live in two private
// managed fields, and either may be null independently of the other. Their delegate types are
// nested classes of the clip's own class, so asking for one of them builds the clip's class first.
const InstanceInternalCall<float(AudioClip*)> s_GetLength("OrvixEngine.AudioClip::get_length");
const InstanceInternalCall<bool(AudioClip*)> s_GetAmbisonic("OrvixEngine.AudioClip::get_ambisonic");
} // namespace

float AudioClip::get_length()
{
    return s_GetLength(this);
}

bool AudioClip::get_ambisonic()
{
    return s_GetAmbisonic(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(ManagedArray<float>* data)
{
    if (m_PCMReaderCallback == nullptr)
        return;
    // An array is a reference type, so its pointer is itself the argument. The delegate gets the
    // caller's array and fills it in place; nothing is copied back afterwards.
    void* arguments[1] = {data};
    KestromDelegateInvoke(m_PCMReaderCallback, arguments);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback == nullptr)
        return;
    // An integer is a value type, so the argument is its address. It points at this call's own
    // parameter and is valid only until the method returns.
    void* arguments[1] = {&position};
    KestromDelegateInvoke(m_PCMSetPositionCallback, arguments);
}

KestromClass* AudioClip::PCMReaderCallbackClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "PCMReaderCallback", ManagedTypeRecord<void>(), {ManagedTypeRecord<ManagedArray<float>*>()});
    return s_Class;
}

KestromClass* AudioClip::PCMSetPositionCallbackClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "PCMSetPositionCallback", ManagedTypeRecord<void>(), {ManagedTypeRecord<int32_t>()});
    return s_Class;
}

KestromClass* AudioClip::ManagedClass()
{
    // The callback fields are declared as plain objects, so this class can be completed without
    // the delegate classes, which in turn need it as their enclosing class.
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioClip>(AudioModuleImage(), "OrvixEngine", "AudioClip", ManagedClassOf<Object>(), 0,
                                          0x100101)
            .Field<&AudioClip::m_PCMReaderCallback>("m_PCMReaderCallback", kKestromFieldPrivate)
            .Field<&AudioClip::m_PCMSetPositionCallback>("m_PCMSetPositionCallback", kKestromFieldPrivate)
            .Method<&AudioClip::get_length>("get_length")
            .Method<&AudioClip::get_ambisonic>("get_ambisonic")
            .Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
            .Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
