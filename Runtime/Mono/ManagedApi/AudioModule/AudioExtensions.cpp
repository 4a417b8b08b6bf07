// The extension base classes with their virtual operations, and the definitions' type lookup.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensions.h"

#include <string>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Defines the base classes that script extensions derive from, and the definitions that name an
// extension's class as text. Native code calls an extension through its Call methods, which find
// the base class's managed method once and dispatch on the object, so an override in a derived
// class is the one that runs. Definitions hold the plug-in name as a PropertyName, ready to
// compare by id, and turn their text into a runtime type when first asked.
const uint32_t kVirtual = kKestromMethodVirtual;
// The assembly a definition's class is looked for in first.
const char kDefaultAssembly[] = "OrvixEngine.AudioModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Treats a null string as empty, so the name building in GetExtensionType needs no null checks.
std::string TextOf(KestromString* text)
{
    return text != nullptr ? KestromStringToUTF8(text) : std::string();
}
} // namespace

void AudioSourceExtension::Construct()
{
    ScriptableObject::Construct();
    // Marks the extension as not listed. A value of 0 would read as the first slot of the update
    // list, and AddExtensionToManager would return without adding it.
    m_ExtensionManagerUpdateIndex = -1;
}

void AudioSourceExtension::CallWriteExtensionProperty(PropertyName name, float value)
{
    // Looked up once and kept for all later calls. The text must equal the name registered in
    // ManagedClass, and the arguments must keep the order and types of the registered method.
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "WriteExtensionProperty");
    ManagedVirtualCall<void>(this, s_Declared, name, value);
}

void AudioSourceExtension::CallPlay()
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "Play");
    // Reached from StartExtension, before the extension is put on the update list.
    ManagedVirtualCall<void>(this, s_Declared);
}

void AudioSourceExtension::CallStop()
{
    // Reached from the stop check, while the extension is still on the update list.
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "Stop");
    ManagedVirtualCall<void>(this, s_Declared);
}

void AudioSourceExtension::CallExtensionUpdate()
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "ExtensionUpdate");
    ManagedVirtualCall<void>(this, s_Declared);
}

KestromClass* AudioSourceExtension::ManagedClass()
{
    // The operations marked kVirtual are those the Call methods dispatch, so a script can override
    // them. The owner's accessors are registered without the flag.
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioSourceExtension>(AudioModuleImage(), "OrvixEngine", "AudioSourceExtension",
                                                     ManagedClassOf<ScriptableObject>(), 0, 0x100081)
            .Field<&AudioSourceExtension::m_audioSource>("m_audioSource", kKestromFieldPrivate)
            .Field<&AudioSourceExtension::m_ExtensionManagerUpdateIndex>("m_ExtensionManagerUpdateIndex", 0x3)
            .Method<&AudioSourceExtension::Construct>(".ctor")
            .Method<&AudioSourceExtension::get_audioSource>("get_audioSource")
            .Method<&AudioSourceExtension::set_audioSource>("set_audioSource")
            .Method<&AudioSourceExtension::WriteExtensionProperty>("WriteExtensionProperty", kVirtual)
            .Method<&AudioSourceExtension::Play>("Play", kVirtual)
            .Method<&AudioSourceExtension::Stop>("Stop", kVirtual)
            .Method<&AudioSourceExtension::ExtensionUpdate>("ExtensionUpdate", kVirtual)
            .Done();
    return s_Class;
}

void AudioListenerExtension::CallWriteExtensionProperty(PropertyName name, float value)
{
    // The listener class has its own lookup because the two extension bases share no method: each
    // derives directly from ScriptableObject and declares its own WriteExtensionProperty.
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "WriteExtensionProperty");
    ManagedVirtualCall<void>(this, s_Declared, name, value);
}

void AudioListenerExtension::CallExtensionUpdate()
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "ExtensionUpdate");
    ManagedVirtualCall<void>(this, s_Declared);
}

KestromClass* AudioListenerExtension::ManagedClass()
{
    // Smaller than the source's class: a listener extension has no Play, Stop or list index, since
    // Update reaches it through the listener and not through a list.
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioListenerExtension>(AudioModuleImage(), "OrvixEngine", "AudioListenerExtension",
                                                       ManagedClassOf<ScriptableObject>(), 0, 0x100081)
            .Field<&AudioListenerExtension::m_audioListener>("m_audioListener", kKestromFieldPrivate)
            .Method<&AudioListenerExtension::get_audioListener>("get_audioListener")
            .Method<&AudioListenerExtension::set_audioListener>("set_audioListener")
            .Method<&AudioListenerExtension::WriteExtensionProperty>("WriteExtensionProperty", kVirtual)
            .Method<&AudioListenerExtension::ExtensionUpdate>("ExtensionUpdate", kVirtual)
            .Done();
    return s_Class;
}

// Stores the three names without checking them, so a misspelt class shows up only as a null result
// from GetExtensionType.
AudioExtensionDefinition* AudioExtensionDefinition::New(KestromString* assemblyName, KestromString* extensionNamespace,
                                                        KestromString* extensionTypeName)
{
    auto* definition = static_cast<AudioExtensionDefinition*>(KestromAllocateObject(ManagedClass()));
    definition->assemblyName = assemblyName;
    definition->extensionNamespace = extensionNamespace;
    definition->extensionTypeName = extensionTypeName;
    return definition;
}

ManagedSystemType* AudioExtensionDefinition::GetExtensionType()
{
    // Only a found type is kept. After a failed search the field is still null, so the next call
    // searches again and can succeed once the class is available.
    if (extensionType != nullptr)
        return extensionType;
    const std::string nameSpace = TextOf(extensionNamespace);
    // The dot is added only with a namespace: "Game" and "Reverb" give "Game.Reverb", while an
    // empty namespace gives "Reverb".
    const std::string fullName = (nameSpace.empty() ? "" : nameSpace + ".") + TextOf(extensionTypeName);
    const std::string assembly = TextOf(assemblyName);
    // With assembly "Plugin" the name becomes "Game.Reverb, Plugin"; without one it stays
    // "Game.Reverb".
    const std::string qualified = assembly.empty() ? fullName : fullName + ", " + assembly;
    // A name without its assembly is taken from the audio module first.
    KestromClass* klass = KestromFindClassByName(assembly.empty() ? qualified + ", " + kDefaultAssembly : qualified);
    // For a name without an assembly, this second search drops the audio module, so a class
    // defined elsewhere can still be found.
    if (klass == nullptr)
        klass = KestromFindClassByName(qualified);
    extensionType = klass != nullptr ? TypeOfClass(klass) : nullptr;
    return extensionType;
}

KestromClass* AudioExtensionDefinition::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioExtensionDefinition>(AudioModuleImage(), "OrvixEngine", "AudioExtensionDefinition",
                                                         nullptr, 0, 0x100000)
            .Field<&AudioExtensionDefinition::assemblyName>("assemblyName", kKestromFieldPrivate)
            .Field<&AudioExtensionDefinition::extensionNamespace>("extensionNamespace", kKestromFieldPrivate)
            .Field<&AudioExtensionDefinition::extensionTypeName>("extensionTypeName", kKestromFieldPrivate)
            .Field<&AudioExtensionDefinition::extensionType>("extensionType", kKestromFieldPrivate)
            .Method<&AudioExtensionDefinition::GetExtensionType>("GetExtensionType")
            .Done();
    return s_Class;
}

AudioSpatializerExtensionDefinition*
AudioSpatializerExtensionDefinition::New(KestromString* spatializerName, AudioExtensionDefinition* definition,
                                         AudioExtensionDefinition* editorDefinition)
{
    auto* made = static_cast<AudioSpatializerExtensionDefinition*>(KestromAllocateObject(ManagedClass()));
    // Converted with the same FromString that the manager applies to the configured plug-in's
    // name, which is what makes comparing ids meaningful.
    made->spatializerName = PropertyName::FromString(spatializerName);
    made->definition = definition;
    // Read only by the editor type lookup; attaching an extension uses definition alone.
    made->editorDefinition = editorDefinition;
    return made;
}

KestromClass* AudioSpatializerExtensionDefinition::ManagedClass()
{
    // The name is registered as a PropertyName, not as a string, so the text given to New is not
    // kept on the object.
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioSpatializerExtensionDefinition>(
            AudioModuleImage(), "OrvixEngine", "AudioSpatializerExtensionDefinition", nullptr, 0, 0x100000)
            .Field<&AudioSpatializerExtensionDefinition::spatializerName>("spatializerName", 0x6)
            .Field<&AudioSpatializerExtensionDefinition::definition>("definition", 0x6)
            .Field<&AudioSpatializerExtensionDefinition::editorDefinition>("editorDefinition", 0x6)
            .Done();
    return s_Class;
}

// Like the spatializer's New, but matched against the ambisonic decoder's name and without an
// editor definition.
AudioAmbisonicExtensionDefinition* AudioAmbisonicExtensionDefinition::New(KestromString* ambisonicPluginName,
                                                                          AudioExtensionDefinition* definition)
{
    auto* made = static_cast<AudioAmbisonicExtensionDefinition*>(KestromAllocateObject(ManagedClass()));
    made->ambisonicPluginName = PropertyName::FromString(ambisonicPluginName);
    made->definition = definition;
    return made;
}

KestromClass* AudioAmbisonicExtensionDefinition::ManagedClass()
{
    // A class of its own, unrelated by inheritance to the spatializer's definition, so the manager
    // keeps ambisonic definitions in a separate list.
    static KestromClass* s_Class =
        ManagedClassDefinition<AudioAmbisonicExtensionDefinition>(
            AudioModuleImage(), "OrvixEngine", "AudioAmbisonicExtensionDefinition", nullptr, 0, 0x100000)
            .Field<&AudioAmbisonicExtensionDefinition::ambisonicPluginName>("ambisonicPluginName", 0x6)
            .Field<&AudioAmbisonicExtensionDefinition::definition>("definition", 0x6)
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
