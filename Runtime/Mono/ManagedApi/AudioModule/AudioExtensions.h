#pragma once
// The script-defined extensions the registry attaches to sources and the listener, and the
// definitions that name their classes. A definition's type is resolved once by its
// assembly-qualified name and cached.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"

namespace OrvixEngine
{
// Virtual operations in slot order: write a property, play, stop, per-frame update; all do nothing
// here. The Call... forms dispatch to the extension's own class.
struct AudioSourceExtension : ScriptableObject
{
    AudioSource* m_audioSource;
    // Its place in the manager's update list, -1 outside it.
    int32_t m_ExtensionManagerUpdateIndex;

    static KestromClass* ManagedClass();

    void Construct();
    AudioSource* get_audioSource() { return m_audioSource; }
    void set_audioSource(AudioSource* value) { m_audioSource = value; }
    void WriteExtensionProperty(PropertyName, float) {}
    void Play() {}
    void Stop() {}
    void ExtensionUpdate() {}

    void CallWriteExtensionProperty(PropertyName name, float value);
    void CallPlay();
    void CallStop();
    void CallExtensionUpdate();
};

struct AudioListenerExtension : ScriptableObject
{
    AudioListener* m_audioListener;

    static KestromClass* ManagedClass();

    AudioListener* get_audioListener() { return m_audioListener; }
    void set_audioListener(AudioListener* value) { m_audioListener = value; }
    void WriteExtensionProperty(PropertyName, float) {}
    void ExtensionUpdate() {}

    void CallWriteExtensionProperty(PropertyName name, float value);
    void CallExtensionUpdate();
};

struct AudioExtensionDefinition : KestromObject
{
    KestromString* assemblyName;
    KestromString* extensionNamespace;
    KestromString* extensionTypeName;
    ManagedSystemType* extensionType;

    static KestromClass* ManagedClass();
    static AudioExtensionDefinition* New(KestromString* assemblyName, KestromString* extensionNamespace,
                                         KestromString* extensionTypeName);

    // The cached type; else resolved with the audio module as the default assembly, then by the
    // plain lookup, and cached (null included).
    ManagedSystemType* GetExtensionType();
};

struct AudioSpatializerExtensionDefinition : KestromObject
{
    PropertyName spatializerName;
    AudioExtensionDefinition* definition;
    AudioExtensionDefinition* editorDefinition;

    static KestromClass* ManagedClass();
    static AudioSpatializerExtensionDefinition* New(KestromString* spatializerName,
                                                    AudioExtensionDefinition* definition,
                                                    AudioExtensionDefinition* editorDefinition);
};

struct AudioAmbisonicExtensionDefinition : KestromObject
{
    PropertyName ambisonicPluginName;
    AudioExtensionDefinition* definition;

    static KestromClass* ManagedClass();
    static AudioAmbisonicExtensionDefinition* New(KestromString* ambisonicPluginName,
                                                  AudioExtensionDefinition* definition);
};
} // namespace OrvixEngine
