#pragma once
// OrvixEngine.AudioExtensionManager: attaches script-defined spatializer and ambisonic decoder
// extensions to sources and the listener when a plug-in is configured and a definition names its
// class, updates them every audio frame and retires those whose source stopped, a few per frame.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine
{
struct AudioExtensionManager : KestromObject
{
    static KestromClass* ManagedClass();

    // The definition lists, empty until something registers a definition.
    static ManagedList<AudioSpatializerExtensionDefinition>* ListenerSpatializerDefinitions();
    static ManagedList<AudioSpatializerExtensionDefinition>* SourceSpatializerDefinitions();
    static ManagedList<AudioAmbisonicExtensionDefinition>* SourceAmbisonicDefinitions();
    // The extensions updated each frame, each at its m_ExtensionManagerUpdateIndex.
    static ManagedList<AudioSourceExtension>* SourceExtensionsToUpdate();
    // Puts every static back as the class constructor left it (a new run, a test).
    static void ResetStatics();

    static AudioListener* GetAudioListener();
    static AudioSourceExtension* AddSpatializerExtension(AudioSource* source);
    static AudioListenerExtension* AddSpatializerExtension(AudioListener* listener);
    static AudioSourceExtension* AddAmbisonicDecoderExtension(AudioSource* source);
    static void WriteExtensionProperties(AudioSourceExtension* extension, KestromString* extensionName);
    static void WriteExtensionProperties(AudioListenerExtension* extension, KestromString* extensionName);
    static ManagedSystemType* GetSourceSpatializerExtensionType();
    static ManagedSystemType* GetListenerSpatializerExtensionType();
    static ManagedSystemType* GetListenerSpatializerExtensionEditorType();
    static void AddExtensionToManager(AudioSourceExtension* extension);
    static void RemoveExtensionFromManager(AudioSourceExtension* extension);
    static void StartExtension(AudioSourceExtension* extension);
    static void RegisterBuiltinDefinitions();
    // Once per audio manager update.
    static void Update();
};
} // namespace OrvixEngine
