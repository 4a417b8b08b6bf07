// Shared pieces of the audio clip fuzzer and its seed writer.
#include "Modules/Audio/Fuzz/AudioClipFuzzSupport.h"

#include <cstdlib>
#include <unistd.h>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Shared by the whole process rather than held per scope, so only one AudioClipFuzzScope may exist
// at a time.
ObjectRegistryTestScope* s_Registry = nullptr;
AudioManager* s_Manager = nullptr;
} // namespace

AudioClipFuzzScope::AudioClipFuzzScope()
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/audio-clip-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        abort();
    m_Folder = pattern;
    CreateFileSystem();
    FileSystem::SetCurrentDirectory(m_Folder.c_str());
    s_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterGameManagerClasses();
    RegisterAudioManagerClass();
    RegisterSampleClipClass();
    RegisterAudioClipClass();
    // Indices are assigned once all the classes above are registered, and before the first object
    // is produced.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    s_Manager = static_cast<AudioManager*>(ProduceFuzzObject(AudioManager::GetClassTypeRecord()));
    // The manager goes into its slot before it awakes, so code that looks it up there during the
    // awake finds it.
    SetManagerInTable(kAudioManagerSlot, s_Manager);
    s_Manager->AwakeAfterLoad(0);
}

AudioClipFuzzScope::~AudioClipFuzzScope()
{
    // Teardown runs backwards: the manager is destroyed while the registry still exists, then its
    // slot is cleared, and the registry goes last.
    DestroyObjectImmediate(s_Manager, true);
    SetManagerInTable(kAudioManagerSlot, nullptr);
    delete s_Registry;
    s_Registry = nullptr;
}

AudioClip* AudioClipFuzzScope::NewClip()
{
    return static_cast<AudioClip*>(ProduceFuzzObject(AudioClip::GetClassTypeRecord()));
}

void AudioClipFuzzScope::Destroy(AudioClip* clip)
{
    DestroyObjectImmediate(clip, true);
}

void AudioClipFuzzScope::Update()
{
    s_Manager->Update();
    // The sound manager may be absent, in which case only the audio manager advances.
    if (SoundManager* sounds = s_Manager->GetSoundManager())
        sounds->Update();
}
