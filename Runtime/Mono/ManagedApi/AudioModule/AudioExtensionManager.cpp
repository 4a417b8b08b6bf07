// The extension registry: its statics (made by the class constructor on first use), the lookups of
// extensions for sources and the listener, and the per-frame update with its stop check.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"

#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSettings.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Keeps the registry that pairs plug-in names with extension classes, attaches matching extensions
// to sources and the listener, and drives them each frame. Its state lives in managed static
// fields, reached through handles that are filled when the class is built and given first values
// on first access. Attaching looks for a definition whose name id equals the configured plug-in's,
// creates the extension, links it to its owner and, for spatializers, hands over the stored
// properties. Started source extensions join an update list and record their own position in it,
// and adding, removing and the stop check all keep those positions correct.
const InternalCall<AudioListener*()> s_GetAudioListener("OrvixEngine.AudioExtensionManager::GetAudioListener");

// Handles to the managed static fields, not their values. They are null until ManagedClass has
// run, so access goes through Static or Initialised.
struct Statics
{
    KestromField* listenerSpatializerDefinitions;
    KestromField* sourceSpatializerDefinitions;
    KestromField* sourceAmbisonicDefinitions;
    KestromField* sourceExtensionsToUpdate;
    // Position in the update list where the next frame's stop check resumes.
    KestromField* nextStopIndex;
    KestromField* builtinDefinitionsRegistered;
    // The spatializer name seen by the last Update, kept to notice a change of plug-in.
    KestromField* spatializerName;
    // Names of the extension classes whose stored properties are handed over. An id of 0 means not
    // yet worked out.
    KestromField* sourceExtensionName;
    KestromField* listenerExtensionName;
};
Statics s_Statics;

// Returns a reference into the static's storage, so assigning to the result changes the field. T
// must be the type the field was registered with in ManagedClass, since the handle does not carry
// it.
template <class T> T& Static(KestromField* Statics::*field)
{
    // Fills s_Statics on the first call; the handle read on the next line would be null without
    // it.
    AudioExtensionManager::ManagedClass();
    return ManagedStatic<T>(s_Statics.*field);
}

// The class constructor: runs before the first use of any static.
void RunClassConstructor()
{
    // The update list doubles as the mark that initialisation has happened: it is null before
    // ResetStatics and never set back to null here.
    if (Static<KestromObject*>(&Statics::sourceExtensionsToUpdate) != nullptr)
        return;
    AudioExtensionManager::ResetStatics();
}

// The accessor for ordinary use. ResetStatics must use Static instead, because coming through here
// would call RunClassConstructor, which calls ResetStatics again while the list is still null.
template <class T> T& Initialised(KestromField* Statics::*field)
{
    RunClassConstructor();
    return Static<T>(field);
}

int32_t& NextStopIndex()
{
    return Initialised<int32_t>(&Statics::nextStopIndex);
}

PropertyName& CachedName(KestromField* Statics::*field)
{
    return Initialised<PropertyName>(field);
}

// Raises the managed exception a script would get for using a null reference. Callers use the
// pointer right after the check, so they depend on the throw leaving the method.
void NullReference()
{
    KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
}

// Asks the settings on each call, so the result follows a change of plug-in. Names are compared by
// id from here on.
PropertyName CurrentSpatializerName()
{
    return PropertyName::FromString(AudioSettings::GetSpatializerPluginName());
}

KestromString* TypeNameOf(ManagedSystemType* type)
{
    if (type == nullptr)
        NullReference();
    // Takes the class's name field alone, without adding its namespace. Stored properties are
    // matched against this short name.
    return KestromStringFromUTF8(RuntimeTypeGetClassOrElementClass(type->type)->name.c_str());
}

// The runtime type (or the editor type) of the first definition of the list for the current
// spatializer.
ManagedSystemType* TypeForCurrentSpatializer(ManagedList<AudioSpatializerExtensionDefinition>* list, bool editor)
{
    // Read once before the loop, so all definitions are compared with the same name.
    const PropertyName current = CurrentSpatializerName();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        AudioSpatializerExtensionDefinition* definition = (*list)[i];
        // Checked before the name, so a null entry ahead of the match raises even though it could
        // not have matched.
        if (definition == nullptr)
            NullReference();
        if (definition->spatializerName.id != current.id)
            continue;
        AudioExtensionDefinition* named = editor ? definition->editorDefinition : definition->definition;
        if (named == nullptr)
            NullReference();
        // The first match decides, even when its class cannot be found and the result is null;
        // later definitions with the same name are not tried.
        return named->GetExtensionType();
    }
    return nullptr;
}

// Hands each stored property of the cached extension name to the extension, then clears them.
template <class Holder, class Write>
void WriteProperties(Holder* holder, PropertyName& cached, KestromString* extensionName, Write write)
{
    // cached refers to the static itself, so the name worked out here is kept for later calls.
    // Once the id is nonzero, extensionName is no longer read, and a change of name has to come
    // from Update.
    if (cached.id == 0)
        cached = PropertyName::FromString(extensionName);
    for (int32_t i = 0; i < holder->GetNumExtensionProperties(); ++i)
    {
        // Properties of other extensions are passed over. With stored extension names A, B, A and
        // A cached, write is called for entries 0 and 2.
        if (holder->ReadExtensionName(i).id != cached.id)
            continue;
        const PropertyName name = holder->ReadExtensionPropertyName(i);
        write(name, holder->ReadExtensionPropertyValue(i));
    }
    // Clearing waits until the loop is done, because the loop reads the same store by index.
    holder->ClearExtensionProperties(cached);
}
} // namespace

ManagedList<AudioSpatializerExtensionDefinition>* AudioExtensionManager::ListenerSpatializerDefinitions()
{
    // Going through Initialised means the first caller gets an empty list instead of null; the
    // other list accessors work the same way.
    return Initialised<ManagedList<AudioSpatializerExtensionDefinition>*>(&Statics::listenerSpatializerDefinitions);
}

ManagedList<AudioSpatializerExtensionDefinition>* AudioExtensionManager::SourceSpatializerDefinitions()
{
    return Initialised<ManagedList<AudioSpatializerExtensionDefinition>*>(&Statics::sourceSpatializerDefinitions);
}

ManagedList<AudioAmbisonicExtensionDefinition>* AudioExtensionManager::SourceAmbisonicDefinitions()
{
    return Initialised<ManagedList<AudioAmbisonicExtensionDefinition>*>(&Statics::sourceAmbisonicDefinitions);
}

ManagedList<AudioSourceExtension>* AudioExtensionManager::SourceExtensionsToUpdate()
{
    return Initialised<ManagedList<AudioSourceExtension>*>(&Statics::sourceExtensionsToUpdate);
}

// Allocates new lists instead of emptying the old ones, so a list pointer held across this call no
// longer belongs to the registry.
void AudioExtensionManager::ResetStatics()
{
    Static<ManagedList<AudioSpatializerExtensionDefinition>*>(&Statics::listenerSpatializerDefinitions) =
        ManagedList<AudioSpatializerExtensionDefinition>::New();
    Static<ManagedList<AudioSpatializerExtensionDefinition>*>(&Statics::sourceSpatializerDefinitions) =
        ManagedList<AudioSpatializerExtensionDefinition>::New();
    Static<ManagedList<AudioAmbisonicExtensionDefinition>*>(&Statics::sourceAmbisonicDefinitions) =
        ManagedList<AudioAmbisonicExtensionDefinition>::New();
    // From this assignment on, RunClassConstructor treats the statics as initialised.
    Static<ManagedList<AudioSourceExtension>*>(&Statics::sourceExtensionsToUpdate) =
        ManagedList<AudioSourceExtension>::New();
    Static<int32_t>(&Statics::nextStopIndex) = 0;
    Static<bool>(&Statics::builtinDefinitionsRegistered) = false;
    Static<PropertyName>(&Statics::spatializerName) = PropertyName{0};
    Static<PropertyName>(&Statics::sourceExtensionName) = PropertyName{0};
    Static<PropertyName>(&Statics::listenerExtensionName) = PropertyName{0};
}

AudioListener* AudioExtensionManager::GetAudioListener()
{
    return s_GetAudioListener();
}

AudioSourceExtension* AudioExtensionManager::AddSpatializerExtension(AudioSource* source)
{
    if (source == nullptr)
        NullReference();
    // A source that is not spatialized gets null at once, even if it already carries an extension
    // from earlier.
    if (!source->get_spatialize())
        return nullptr;
    // Makes repeated calls cheap and keeps a source to one spatializer extension: a live one is
    // returned without searching the definitions.
    if (Object::op_Implicit(source->spatializerExtension))
        return source->spatializerExtension;
    RegisterBuiltinDefinitions();
    const PropertyName current = CurrentSpatializerName();
    ManagedList<AudioSpatializerExtensionDefinition>* definitions = SourceSpatializerDefinitions();
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioSpatializerExtensionDefinition* definition = (*definitions)[i];
        if (definition == nullptr || definition->definition == nullptr)
            NullReference();
        if (definition->spatializerName.id != current.id)
            continue;
        ManagedSystemType* type = definition->definition->GetExtensionType();
        AudioSourceExtension* extension = source->AddSpatializerExtension(type);
        // A definition that yields no usable extension does not end the search; a later one with
        // the same spatializer name may still succeed.
        if (!Object::op_Implicit(extension))
            continue;
        // The owner must be set before the properties are written, because
        // WriteExtensionProperties reads them from extension->m_audioSource.
        extension->m_audioSource = source;
        source->spatializerExtension = extension;
        WriteExtensionProperties(extension, TypeNameOf(type));
        return extension;
    }
    return nullptr;
}

// Follows the same steps as for a source, but without a spatialize check and with a wider match on
// names.
AudioListenerExtension* AudioExtensionManager::AddSpatializerExtension(AudioListener* listener)
{
    if (listener == nullptr)
        NullReference();
    if (Object::op_Implicit(listener->spatializerExtension))
        return listener->spatializerExtension;
    RegisterBuiltinDefinitions();
    const PropertyName spatializer = CurrentSpatializerName();
    const PropertyName decoder = PropertyName::FromString(AudioSettings::GetAmbisonicDecoderPluginName());
    ManagedList<AudioSpatializerExtensionDefinition>* definitions = ListenerSpatializerDefinitions();
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioSpatializerExtensionDefinition* definition = (*definitions)[i];
        if (definition == nullptr || definition->definition == nullptr)
            NullReference();
        // Skipped only when it matches neither plug-in. With spatializer id 5 and decoder id 9, a
        // definition with id 9 is used and one with id 7 is passed over.
        if (definition->spatializerName.id != spatializer.id && definition->spatializerName.id != decoder.id)
            continue;
        ManagedSystemType* type = definition->definition->GetExtensionType();
        AudioListenerExtension* extension = listener->AddExtension(type);
        if (!Object::op_Implicit(extension))
            continue;
        // Set first for the same reason as on a source: the listener is where the stored
        // properties are read from.
        extension->m_audioListener = listener;
        listener->spatializerExtension = extension;
        WriteExtensionProperties(extension, TypeNameOf(type));
        return extension;
    }
    return nullptr;
}

// Matches on the decoder plug-in's name and keeps its result in ambisonicExtension, apart from the
// spatializer's, so a source can hold both. No stored properties are handed over on this path.
AudioSourceExtension* AudioExtensionManager::AddAmbisonicDecoderExtension(AudioSource* source)
{
    if (source == nullptr)
        NullReference();
    if (Object::op_Implicit(source->ambisonicExtension))
        return source->ambisonicExtension;
    RegisterBuiltinDefinitions();
    const PropertyName decoder = PropertyName::FromString(AudioSettings::GetAmbisonicDecoderPluginName());
    ManagedList<AudioAmbisonicExtensionDefinition>* definitions = SourceAmbisonicDefinitions();
    for (int32_t i = 0; i < definitions->Count(); ++i)
    {
        AudioAmbisonicExtensionDefinition* definition = (*definitions)[i];
        if (definition == nullptr || definition->definition == nullptr)
            NullReference();
        if (definition->ambisonicPluginName.id != decoder.id)
            continue;
        AudioSourceExtension* extension = source->AddAmbisonicExtension(definition->definition->GetExtensionType());
        if (!Object::op_Implicit(extension))
            continue;
        extension->m_audioSource = source;
        source->ambisonicExtension = extension;
        return extension;
    }
    return nullptr;
}

void AudioExtensionManager::WriteExtensionProperties(AudioSourceExtension* extension, KestromString* extensionName)
{
    // Both overloads share WriteProperties, which works for a source or a listener because it
    // relies only on their identically named property methods. The lambda sends each value through
    // the virtual call, so a script's override receives it.
    WriteProperties(extension->m_audioSource, CachedName(&Statics::sourceExtensionName), extensionName,
                    [&](PropertyName name, float value) { extension->CallWriteExtensionProperty(name, value); });
}

void AudioExtensionManager::WriteExtensionProperties(AudioListenerExtension* extension, KestromString* extensionName)
{
    WriteProperties(extension->m_audioListener, CachedName(&Statics::listenerExtensionName), extensionName,
                    [&](PropertyName name, float value) { extension->CallWriteExtensionProperty(name, value); });
}

ManagedSystemType* AudioExtensionManager::GetSourceSpatializerExtensionType()
{
    return TypeForCurrentSpatializer(SourceSpatializerDefinitions(), false);
}

ManagedSystemType* AudioExtensionManager::GetListenerSpatializerExtensionType()
{
    return TypeForCurrentSpatializer(ListenerSpatializerDefinitions(), false);
}

ManagedSystemType* AudioExtensionManager::GetListenerSpatializerExtensionEditorType()
{
    // The flag selects editorDefinition, so a matching definition without one raises a null
    // reference here, while the runtime lookup would not look at it.
    return TypeForCurrentSpatializer(ListenerSpatializerDefinitions(), true);
}

void AudioExtensionManager::AddExtensionToManager(AudioSourceExtension* extension)
{
    RegisterBuiltinDefinitions();
    // Anything but -1 means the extension is already listed. Returning here keeps it from being
    // listed, and so updated, twice.
    if (extension->m_ExtensionManagerUpdateIndex != -1)
        return;
    ManagedList<AudioSourceExtension>* list = SourceExtensionsToUpdate();
    list->Add(extension);
    // Taken after the add, so it is the new element's own position: the first extension gets 0.
    extension->m_ExtensionManagerUpdateIndex = list->Count() - 1;
}

// Removes in constant time by moving the last extension into the freed slot, so list order is not
// kept. Removing B from A, B, C, D leaves A, D, C, with D's index changed from 3 to 1.
void AudioExtensionManager::RemoveExtensionFromManager(AudioSourceExtension* extension)
{
    ManagedList<AudioSourceExtension>* list = SourceExtensionsToUpdate();
    const int32_t index = extension->m_ExtensionManagerUpdateIndex;
    // An extension that was never listed has index -1 and skips the removal, so removing twice is
    // harmless.
    if (index >= 0 && index < list->Count())
    {
        const int32_t last = list->Count() - 1;
        AudioSourceExtension* moved = (*list)[last];
        list->Set(index, moved);
        moved->m_ExtensionManagerUpdateIndex = index;
        list->RemoveAt(last);
    }
    // Must follow the block above: when the extension is itself the last one, moved is the same
    // object and has just been given its old index again.
    extension->m_ExtensionManagerUpdateIndex = -1;
}

void AudioExtensionManager::StartExtension(AudioSourceExtension* extension)
{
    if (!Object::op_Implicit(extension))
        return;
    // Play runs on each start, before the extension joins the list. For one already listed, the
    // add that follows does nothing.
    extension->CallPlay();
    AddExtensionToManager(extension);
}

void AudioExtensionManager::RegisterBuiltinDefinitions()
{
    // A reference to the static, so setting it below is remembered and later calls return at the
    // check.
    bool& registered = Initialised<bool>(&Statics::builtinDefinitionsRegistered);
    if (registered)
        return;
    // No definition is built in; reading the names first matches what a configured plug-in needs.
    AudioSettings::GetSpatializerPluginName();
    AudioSettings::GetAmbisonicDecoderPluginName();
    // Set last, so if reading a name raises, the next call tries again.
    registered = true;
}

// Runs in a fixed order: refresh the cached names after a plug-in change, update the listener's
// extension, update the listed source extensions, then check a few of those for stopped sources.
void AudioExtensionManager::Update()
{
    RegisterBuiltinDefinitions();
    const PropertyName current = CurrentSpatializerName();
    PropertyName& cached = CachedName(&Statics::spatializerName);
    // The type lookups run only when the spatializer has changed, not on each frame.
    if (cached.id != current.id)
    {
        cached = current;
        // The null test is needed because TypeNameOf raises on a null type.
        if (ManagedSystemType* sourceType = GetSourceSpatializerExtensionType())
            CachedName(&Statics::sourceExtensionName) = PropertyName::FromString(TypeNameOf(sourceType));
        if (GetListenerSpatializerExtensionEditorType() != nullptr)
            CachedName(&Statics::listenerExtensionName) =
                PropertyName::FromString(TypeNameOf(GetListenerSpatializerExtensionType()));
    }

    AudioListener* listener = GetAudioListener();
    // The class must be exactly AudioListener; a derived class does not pass. Null is tested first
    // because klass is read through the pointer.
    if (listener != nullptr && listener->klass == AudioListener::ManagedClass() && Object::op_Implicit(listener))
    {
        // Creates the extension on the first frame that allows it and returns the existing one
        // afterwards.
        AudioListenerExtension* extension = AddSpatializerExtension(listener);
        if (Object::op_Implicit(extension))
            extension->CallExtensionUpdate();
    }

    ManagedList<AudioSourceExtension>* list = SourceExtensionsToUpdate();
    // The count is read on each pass, so an extension appended during an update is reached in the
    // same frame.
    for (int32_t i = 0; i < list->Count(); ++i)
        (*list)[i]->CallExtensionUpdate();

    // A reference to the static, so the position reached here carries over to the next frame.
    int32_t& next = NextStopIndex();
    const int32_t count = list->Count();
    // The list may have shrunk since the last frame. Testing before the empty return also puts the
    // position back to 0 when nothing is listed.
    if (next >= count)
        next = 0;
    if (count == 0)
        return;
    // Spreads the check over frames: 7 extensions give 1 check, 8 give 2 and 20 give 3. With 20
    // listed and none removed, each is checked within 7 frames.
    const int32_t checks = 1 + count / 8;
    // Removals can empty the list before all checks are used, and reading position 0 would then be
    // out of range.
    for (int32_t i = 0; i < checks && list->Count() > 0; ++i)
    {
        AudioSourceExtension* extension = (*list)[next];
        AudioSource* source = extension->m_audioSource;
        // The order matters: the source has to pass the first test before its properties are asked
        // for.
        if (!Object::op_Implicit(source) || !source->get_enabled() || !source->get_isPlaying())
        {
            extension->CallStop();
            RemoveExtensionFromManager(extension);
            // The position is not advanced, because removal moved the last extension into this
            // slot and it has yet to be checked. Only removing from the end needs the wrap: taking
            // position 4 of 5 leaves 4 entries, so the next is 0.
            if (next >= list->Count())
                next = 0;
        }
        else
        {
            ++next;
            if (next >= list->Count())
                next = 0;
        }
    }
}

KestromClass* AudioExtensionManager::ManagedClass()
{
    // These pointer types pick one overload each for the registrations below, where the bare
    // method name would be ambiguous.
    typedef AudioSourceExtension* (*ForSource)(AudioSource*);
    typedef AudioListenerExtension* (*ForListener)(AudioListener*);
    typedef void (*WriteForSource)(AudioSourceExtension*, KestromString*);
    typedef void (*WriteForListener)(AudioListenerExtension*, KestromString*);
    // The lambda makes building the class and filling the handles one step that runs once. It must
    // not call Static or ManagedClass, since re-entering a local static during its own
    // initialisation is undefined.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<AudioExtensionManager>(AudioModuleImage(), "OrvixEngine", "AudioExtensionManager",
                                                          nullptr, kKestromClassAbstract, 0x100180)
                .Method<&AudioExtensionManager::GetAudioListener>("GetAudioListener")
                .Method<static_cast<ForSource>(&AudioExtensionManager::AddSpatializerExtension)>(
                    "AddSpatializerExtension")
                .Method<static_cast<ForListener>(&AudioExtensionManager::AddSpatializerExtension)>(
                    "AddSpatializerExtension")
                .Method<&AudioExtensionManager::AddAmbisonicDecoderExtension>("AddAmbisonicDecoderExtension")
                .Method<static_cast<WriteForSource>(&AudioExtensionManager::WriteExtensionProperties)>(
                    "WriteExtensionProperties")
                .Method<static_cast<WriteForListener>(&AudioExtensionManager::WriteExtensionProperties)>(
                    "WriteExtensionProperties")
                .Method<&AudioExtensionManager::GetSourceSpatializerExtensionType>("GetSourceSpatializerExtensionType")
                .Method<&AudioExtensionManager::GetListenerSpatializerExtensionType>(
                    "GetListenerSpatializerExtensionType")
                .Method<&AudioExtensionManager::GetListenerSpatializerExtensionEditorType>(
                    "GetListenerSpatializerExtensionEditorType")
                .Method<&AudioExtensionManager::AddExtensionToManager>("AddExtensionToManager")
                .Method<&AudioExtensionManager::RemoveExtensionFromManager>("RemoveExtensionFromManager")
                .Method<&AudioExtensionManager::StartExtension>("StartExtension")
                .Method<&AudioExtensionManager::RegisterBuiltinDefinitions>("RegisterBuiltinDefinitions")
                .Method<&AudioExtensionManager::Update>("Update")
                .Done();
        s_Statics.listenerSpatializerDefinitions =
            AddManagedStaticField<ManagedList<AudioSpatializerExtensionDefinition>*>(
                klass, "m_ListenerSpatializerExtensionDefinitions");
        s_Statics.sourceSpatializerDefinitions =
            AddManagedStaticField<ManagedList<AudioSpatializerExtensionDefinition>*>(
                klass, "m_SourceSpatializerExtensionDefinitions");
        s_Statics.sourceAmbisonicDefinitions = AddManagedStaticField<ManagedList<AudioAmbisonicExtensionDefinition>*>(
            klass, "m_SourceAmbisonicDecoderExtensionDefinitions");
        s_Statics.sourceExtensionsToUpdate =
            AddManagedStaticField<ManagedList<AudioSourceExtension>*>(klass, "m_SourceExtensionsToUpdate");
        s_Statics.nextStopIndex = AddManagedStaticField<int32_t>(klass, "m_NextStopIndex");
        s_Statics.builtinDefinitionsRegistered = AddManagedStaticField<bool>(klass, "m_BuiltinDefinitionsRegistered");
        s_Statics.spatializerName = AddManagedStaticField<PropertyName>(klass, "m_SpatializerName");
        // The managed name does not mention the source, unlike the native field; the listener's
        // counterpart is the one spelled out.
        s_Statics.sourceExtensionName = AddManagedStaticField<PropertyName>(klass, "m_SpatializerExtensionName");
        s_Statics.listenerExtensionName =
            AddManagedStaticField<PropertyName>(klass, "m_ListenerSpatializerExtensionName");
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
