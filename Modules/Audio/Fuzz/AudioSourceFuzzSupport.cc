// Shared pieces of the audio source fuzzer and its seed writer.
#include "Modules/Audio/Fuzz/AudioSourceFuzzSupport.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// May be called repeatedly: the static pointer lets only the first call register the classes. The
// registry is never deleted, so it serves every later input in the process. Unlike
// AudioClipFuzzScope, this creates no audio manager.
void StartAudioSourceFuzzRegistry()
{
    static ObjectRegistryTestScope* s_Registry = nullptr;
    if (s_Registry != nullptr)
        return;
    s_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterGameManagerClasses();
    RegisterAudioManagerClass();
    RegisterSampleClipClass();
    RegisterAudioClipClass();
    RegisterAudioBehaviourClass();
    RegisterAudioSourceClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

// StartAudioSourceFuzzRegistry must have run first, as it registers the AudioSource type. The cast
// holds because the object is produced from that type's own record.
AudioSource* NewFuzzAudioSource()
{
    return static_cast<AudioSource*>(ProduceFuzzObject(AudioSource::GetClassTypeRecord()));
}
