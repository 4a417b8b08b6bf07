// The audio module's managed logic over recording internal calls: the extension registry creates
// nothing without a plug-in and definitions, checks a definition's class before it makes anything,
// hands a new extension its stored properties, retires 1 + n / 8 extensions of stopped sources per
// update, and one-shots start no spatializer;
// a clip without its script callbacks ignores the engine's calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSettings.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;

// Only its address is used. Objects made here carry it as their m_CachedPointer, so they have a
// non-null native side without a real engine object behind them.
char g_NativeStandIn;

// Holds the answers the recording internal calls give and the counts of what they and the test
// spatializer were asked. The defaults describe an enabled source that plays and wants to be
// spatialized, so a test that needs a spatializer has to name the plug-in and define an extension
// itself.
struct AudioWorld
{
    std::string spatializer;
    bool spatialize = true;
    bool playing = true;
    bool ambisonic = false;
    int created = 0;
    int oneShots = 0;
    int played = 0;
    int stopped = 0;
    int updated = 0;
    // Id and value pairs in the order they arrived; the stored-properties test compares the order
    // as well as the contents.
    std::vector<std::pair<int32_t, float>> written;
    // One entry per clear call, holding the id of the extension name it was given.
    std::vector<int32_t> cleared;
};
// Global because the internal calls are plain functions with no context to reach a fixture
// through. SetUp replaces it whole, so no count carries over from one test to the next.
AudioWorld s_World;

// The properties stored on every source: extension name, property name, value.
struct StoredProperty
{
    int32_t extension, property;
    float value;
};
// The readers below ignore their source argument, so a test fills this list once and any source
// reports it. The position in the vector is the index the managed code asks for.
std::vector<StoredProperty> s_Properties;

::Object* NativeStandIn()
{
    return reinterpret_cast<::Object*>(&g_NativeStandIn);
}

// Reads the world on each call, so a test may choose the plug-in name after SetUp has registered
// this function.
KestromString* SpatializerName()
{
    return KestromStringFromUTF8(s_World.spatializer.c_str());
}
KestromString* NoDecoder()
{
    return KestromStringFromUTF8("");
}
// Gives equal texts equal ids within the process, which is all the registry needs to match names.
// A null string is treated like an empty one.
void NameToId(KestromString* name, PropertyName* id)
{
    const std::string text = name != nullptr ? KestromStringToUTF8(name) : std::string();
    // Setting the lowest bit keeps zero for the null or empty name: a hash of 6 gives id 7, and a
    // hash whose low 32 bits are zero gives 1.
    id->id = text.empty() ? 0 : int32_t(std::hash<std::string>()(text) | 1);
}
bool Spatialize(AudioSource*)
{
    return s_World.spatialize;
}
bool Playing(AudioSource*)
{
    return s_World.playing;
}
bool Enabled(Behaviour*)
{
    return true;
}
bool Ambisonic(AudioClip*)
{
    return s_World.ambisonic;
}
int32_t PropertyCount(AudioSource*)
{
    return int32_t(s_Properties.size());
}
void ReadExtensionName(AudioSource*, int32_t index, PropertyName* name)
{
    // The index is used unchecked, so callers must stay below the count PropertyCount returned.
    name->id = s_Properties[size_t(index)].extension;
}
void ReadPropertyName(AudioSource*, int32_t index, PropertyName* name)
{
    name->id = s_Properties[size_t(index)].property;
}
float ReadPropertyValue(AudioSource*, int32_t index)
{
    return s_Properties[size_t(index)].value;
}
void ClearProperties(AudioSource*, PropertyName* name)
{
    // Records the request and leaves s_Properties as it is, so the test can check which name was
    // cleared but a later read would still find the entries.
    s_World.cleared.push_back(name->id);
}
AudioListener* NoListener()
{
    return nullptr;
}
AudioClip* NoClip(AudioSource*)
{
    return nullptr;
}
void OneShot(AudioSource*, AudioClip*, float)
{
    ++s_World.oneShots;
}
// ScriptableObject.CreateInstance(type): a live object of the class.
ScriptableObject* CreateFromType(ManagedSystemType* type)
{
    // Counted on entry, so a created count of zero proves the registry never asked for an object
    // at all.
    ++s_World.created;
    // The class comes from the managed type passed in, which is how the class name in a definition
    // turns into a CountingSpatializer. The cast relies on that class deriving from
    // ScriptableObject.
    auto* made = static_cast<ScriptableObject*>(KestromAllocateObject(RuntimeTypeGetClassOrElementClass(type->type)));
    // The non-null pointer is what makes the new object a live one, so a second play can find it
    // again on its source.
    made->m_CachedPointer = NativeStandIn();
    return made;
}

// A spatializer of the tests' own: counts what the registry asks of it.
struct CountingSpatializer : AudioSourceExtension
{
    // This and the three methods after it are registered as overriding methods in ManagedClass, so
    // calls the registry makes on an AudioSourceExtension arrive here and are counted.
    void Play() { ++s_World.played; }
    void Stop() { ++s_World.stopped; }
    void ExtensionUpdate() { ++s_World.updated; }
    void WriteExtensionProperty(PropertyName name, float value) { s_World.written.push_back({name.id, value}); }

    static KestromClass* ManagedClass()
    {
        // The class is defined on the first call and the same pointer is returned afterwards.
        // Tests that name this class by string call ManagedClass first, so that the lookup by name
        // has something to find.
        static KestromClass* s_Class =
            ManagedClassDefinition<CountingSpatializer>(KestromDefineImage("Assembly-AudioTests.dll"), "AudioTests",
                                                        "CountingSpatializer", ManagedClassOf<AudioSourceExtension>())
                .Method<&CountingSpatializer::Play>("Play", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingSpatializer::Stop>("Stop", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingSpatializer::ExtensionUpdate>("ExtensionUpdate", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingSpatializer::WriteExtensionProperty>("WriteExtensionProperty", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
};

// A scriptable object that is no extension.
struct NotAnExtension : ScriptableObject
{
    // Derives from ScriptableObject directly, so CreateFromType could make one. That is why a
    // created count of zero shows the registry compared the class first.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<NotAnExtension>(KestromDefineImage("Assembly-AudioTests.dll"), "AudioTests",
                                                   "NotAnExtension", ManagedClassOf<ScriptableObject>())
                .Done();
        return s_Class;
    }
};

// Points the engine's internal calls at the functions above and starts each test with an empty
// registry. Tests then drive the registry through the AudioSettings entry points and read the
// outcome from s_World, the source and the update list.
class AudioExtensionApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_World = AudioWorld();
        s_Properties.clear();
        // Pairs each full internal call name with its replacement. The casts to a plain pointer
        // drop the signature, so each function must keep exactly the parameters and return type
        // its managed caller uses; the compiler cannot notice a mismatch.
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.AudioSettings::GetSpatializerPluginName", reinterpret_cast<const void*>(&SpatializerName)},
            {"OrvixEngine.AudioSettings::GetAmbisonicDecoderPluginName", reinterpret_cast<const void*>(&NoDecoder)},
            {"OrvixEngine.PropertyNameUtils::PropertyNameFromString_Injected",
             reinterpret_cast<const void*>(&NameToId)},
            {"OrvixEngine.AudioSource::get_spatializeInternal", reinterpret_cast<const void*>(&Spatialize)},
            {"OrvixEngine.AudioSource::get_isPlaying", reinterpret_cast<const void*>(&Playing)},
            {"OrvixEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Enabled)},
            {"OrvixEngine.AudioClip::get_ambisonic", reinterpret_cast<const void*>(&Ambisonic)},
            {"OrvixEngine.AudioSource::GetNumExtensionProperties", reinterpret_cast<const void*>(&PropertyCount)},
            {"OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionName",
             reinterpret_cast<const void*>(&ReadExtensionName)},
            {"OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName",
             reinterpret_cast<const void*>(&ReadPropertyName)},
            {"OrvixEngine.AudioSource::ReadExtensionPropertyValue", reinterpret_cast<const void*>(&ReadPropertyValue)},
            {"OrvixEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties",
             reinterpret_cast<const void*>(&ClearProperties)},
            {"OrvixEngine.AudioExtensionManager::GetAudioListener", reinterpret_cast<const void*>(&NoListener)},
            {"OrvixEngine.AudioSource::get_clip", reinterpret_cast<const void*>(&NoClip)},
            {"OrvixEngine.AudioSource::PlayOneShotHelper", reinterpret_cast<const void*>(&OneShot)},
            {"OrvixEngine.ScriptableObject::CreateInstanceFromType", reinterpret_cast<const void*>(&CreateFromType)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
        // Call sites may have resolved their function before this registration. Forgetting those
        // results after the loop makes the next call look its name up again and reach the
        // functions just registered.
        InternalCallSlot::ForgetAllResolved();
        // Definitions and started extensions live in statics, so without this an earlier test's
        // spatializer could still be listed here. TearDown repeats it to leave nothing behind for
        // tests outside this fixture.
        AudioExtensionManager::ResetStatics();
    }
    void TearDown() override { AudioExtensionManager::ResetStatics(); }

    // Sources share one native address, so tests tell them apart by their managed object and never
    // by the pointer they carry.
    static AudioSource* NewSource()
    {
        auto* source = static_cast<AudioSource*>(KestromAllocateObject(AudioSource::ManagedClass()));
        source->m_CachedPointer = NativeStandIn();
        return source;
    }
    static AudioClip* NewClip()
    {
        auto* clip = static_cast<AudioClip*>(KestromAllocateObject(AudioClip::ManagedClass()));
        clip->m_CachedPointer = NativeStandIn();
        return clip;
    }
    // A source spatializer definition for "Ears" naming the class.
    static void DefineSpatializer(const char* nameSpace, const char* className)
    {
        // Definitions add up, so calling this twice leaves two for the same plug-in. They matter
        // only when s_World.spatializer is also "Ears". The assembly is named without the .dll
        // that its image was defined with.
        AudioExtensionManager::SourceSpatializerDefinitions()->Add(AudioSpatializerExtensionDefinition::New(
            KestromStringFromUTF8("Ears"),
            AudioExtensionDefinition::New(KestromStringFromUTF8("Assembly-AudioTests"),
                                          KestromStringFromUTF8(nameSpace), KestromStringFromUTF8(className)),
            nullptr));
    }
    // An extension of a new source, started (in the update list).
    static CountingSpatializer* StartedExtension()
    {
        auto* extension = static_cast<CountingSpatializer*>(KestromAllocateObject(CountingSpatializer::ManagedClass()));
        // The value -1 marks an extension that is not in the update list. It has to be set before
        // StartExtension, which lists the extension and gives it its real index.
        extension->m_ExtensionManagerUpdateIndex = -1;
        extension->m_CachedPointer = NativeStandIn();
        // Each extension gets a source of its own, because the update decides whether to retire an
        // extension by asking if its source still plays.
        extension->m_audioSource = NewSource();
        AudioExtensionManager::StartExtension(extension);
        return extension;
    }
};

TEST_F(AudioExtensionApiTest, NoPluginAndNoDefinitionsCreateNothing)
{
    // The world is left at its defaults and no definition is added, so both the play and the
    // update run through an empty registry and must come out without making or listing anything.
    AudioSource* source = NewSource();
    AudioSettings::InvokeOnAudioSourcePlay(source);
    AudioSettings::InvokeOnAudioManagerUpdate();
    EXPECT_EQ(s_World.created, 0);
    EXPECT_EQ(source->spatializerExtension, nullptr);
    EXPECT_EQ(AudioExtensionManager::SourceExtensionsToUpdate()->Count(), 0);
}

TEST_F(AudioExtensionApiTest, APlayingSpatializedSourceGetsItsDefinedExtensionStartedOnce)
{
    CountingSpatializer::ManagedClass();
    s_World.spatializer = "Ears";
    DefineSpatializer("AudioTests", "CountingSpatializer");
    AudioSource* source = NewSource();
    AudioSettings::InvokeOnAudioSourcePlay(source);
    // The repeat must reuse what the first play left on the source: created stays at 1 and the
    // list at one entry, while Play itself is passed on both times.
    AudioSettings::InvokeOnAudioSourcePlay(source);
    ASSERT_NE(source->spatializerExtension, nullptr);
    // Comparing the runtime class shows that the assembly, namespace and class strings of the
    // definition led to the test's own class.
    EXPECT_EQ(source->spatializerExtension->klass, CountingSpatializer::ManagedClass());
    EXPECT_EQ(source->spatializerExtension->m_audioSource, source);
    EXPECT_EQ(s_World.created, 1) << "the second play finds the live extension";
    EXPECT_EQ(s_World.played, 2);
    EXPECT_EQ(AudioExtensionManager::SourceExtensionsToUpdate()->Count(), 1) << "listed once";
    AudioSettings::InvokeOnAudioManagerUpdate();
    // With one extension the update checks 1 + 1 / 8 = 1 source. It still plays, so the extension
    // stays listed and gets its update.
    EXPECT_EQ(s_World.updated, 1);
    EXPECT_EQ(s_World.stopped, 0) << "its source still plays";
}

// Mended: the class is checked before a scriptable object is made, so a definition naming another
// class leaves no object behind.
TEST_F(AudioExtensionApiTest, ADefinitionOfAnotherClassMakesNoObject)
{
    // Defined up front so that the first definition names a class that exists but is not an
    // extension; the second names one that was never defined. Both are for the active plug-in, and
    // neither may lead to an object.
    NotAnExtension::ManagedClass();
    s_World.spatializer = "Ears";
    DefineSpatializer("AudioTests", "NotAnExtension");
    DefineSpatializer("AudioTests", "NoSuchClass");
    AudioSource* source = NewSource();
    AudioSettings::InvokeOnAudioSourcePlay(source);
    EXPECT_EQ(s_World.created, 0);
    EXPECT_EQ(source->spatializerExtension, nullptr);
}

// A new spatializer hears the properties stored on its source under its class's name, in order, and
// they are cleared after; the properties of other extensions are left to them.
TEST_F(AudioExtensionApiTest, ANewSpatializerHearsItsStoredPropertiesThenTheyAreCleared)
{
    CountingSpatializer::ManagedClass();
    s_World.spatializer = "Ears";
    DefineSpatializer("AudioTests", "CountingSpatializer");
    PropertyName own{}, other{}, gain{}, spread{};
    // Ids come from the same function the managed code reaches through its internal call, so the
    // ids stored here match those the registry works out from the class name.
    NameToId(KestromStringFromUTF8("CountingSpatializer"), &own);
    NameToId(KestromStringFromUTF8("SomeoneElse"), &other);
    NameToId(KestromStringFromUTF8("gain"), &gain);
    NameToId(KestromStringFromUTF8("spread"), &spread);
    // The middle entry shares the property name gain but belongs to another extension, so the 9.0
    // would show up in written if matching went by property name alone.
    s_Properties = {{own.id, gain.id, 0.5f}, {other.id, gain.id, 9.0f}, {own.id, spread.id, 2.0f}};
    AudioSource* source = NewSource();
    AudioSettings::InvokeOnAudioSourcePlay(source);
    ASSERT_NE(source->spatializerExtension, nullptr);
    // Three properties are stored and two are delivered, 0.5 and then 2.0, in stored order. A
    // single clear by the extension's name then covers both.
    EXPECT_EQ(s_World.written, (std::vector<std::pair<int32_t, float>>{{gain.id, 0.5f}, {spread.id, 2.0f}}));
    EXPECT_EQ(s_World.cleared, (std::vector<int32_t>{own.id}));
}

TEST_F(AudioExtensionApiTest, OneShotsStartNoSpatializer)
{
    // The setup is the one that gives a played source its extension, so a count of zero here comes
    // from the one-shot path and not from a missing definition.
    CountingSpatializer::ManagedClass();
    s_World.spatializer = "Ears";
    DefineSpatializer("AudioTests", "CountingSpatializer");
    AudioSource* source = NewSource();
    source->PlayOneShot(NewClip());
    // The first call leaves the volume out and this one gives it; both have to end in the same
    // internal call, hence a count of 2.
    source->PlayOneShot(NewClip(), 0.5f);
    EXPECT_EQ(s_World.oneShots, 2);
    EXPECT_EQ(s_World.created, 0);
    EXPECT_EQ(source->spatializerExtension, nullptr);
}

TEST_F(AudioExtensionApiTest, EachUpdateChecksOnePlusAnEighthOfTheExtensionsForStoppedSources)
{
    // The expected number is 1 + n / 8 in integer division: 17 gives 1 + 2 = 3, 8 gives 2, 7 gives
    // 1 + 0 = 1, and a single extension is checked on its own.
    const struct
    {
        int extensions;
        int checked;
    } cases[] = {{17, 3}, {7, 1}, {8, 2}, {1, 1}};
    for (const auto& c : cases)
    {
        // SetUp runs once per test and not once per case, so each case empties the registry and
        // the counts itself.
        AudioExtensionManager::ResetStatics();
        s_World = AudioWorld();
        std::vector<CountingSpatializer*> started;
        for (int i = 0; i < c.extensions; ++i)
            started.push_back(StartedExtension());
        // Playing ignores which source it is asked about, so this stops every source at once. Each
        // extension the update checks is then retired, and the stopped count equals the number
        // checked.
        s_World.playing = false;
        AudioSettings::InvokeOnAudioManagerUpdate();
        ManagedList<AudioSourceExtension>* list = AudioExtensionManager::SourceExtensionsToUpdate();
        EXPECT_EQ(s_World.stopped, c.checked) << c.extensions << " extensions";
        EXPECT_EQ(list->Count(), c.extensions - c.checked) << c.extensions << " extensions";
        // The stored index must stay equal to the list position after others are removed. With 17
        // extensions, 14 remain and must carry indexes 0 to 13.
        for (int32_t i = 0; i < list->Count(); ++i)
            EXPECT_EQ((*list)[i]->m_ExtensionManagerUpdateIndex, i) << "each keeps its place in the list";
        // Retired extensions must be back at -1. Counting them over all that were started shows
        // that none left the list while keeping an old index.
        int retired = 0;
        for (CountingSpatializer* extension : started)
            retired += extension->m_ExtensionManagerUpdateIndex == -1 ? 1 : 0;
        EXPECT_EQ(retired, c.checked);
    }
}

TEST_F(AudioExtensionApiTest, RemovingTheOnlyOrAnUnlistedExtension)
{
    CountingSpatializer* only = StartedExtension();
    AudioExtensionManager::RemoveExtensionFromManager(only);
    EXPECT_EQ(AudioExtensionManager::SourceExtensionsToUpdate()->Count(), 0);
    EXPECT_EQ(only->m_ExtensionManagerUpdateIndex, -1);
    // Takes index 0 in the list that was just emptied, the same place the first extension held
    // before.
    CountingSpatializer* listed = StartedExtension();
    // This extension is already unlisted and carries -1, so removing it again must not disturb the
    // one now listed.
    AudioExtensionManager::RemoveExtensionFromManager(only);
    EXPECT_EQ(AudioExtensionManager::SourceExtensionsToUpdate()->Count(), 1);
    EXPECT_EQ(listed->m_ExtensionManagerUpdateIndex, 0);
}

TEST_F(AudioExtensionApiTest, AClipWithoutCallbacksIgnoresTheEnginesCalls)
{
    AudioClip* clip = NewClip();
    // No callback was ever set on this clip, so this call and the next pass by returning without
    // raising; there is no handler whose effect could be checked.
    clip->InvokePCMReaderCallback_Internal(ManagedArray<float>::New(4));
    clip->InvokePCMSetPositionCallback_Internal(100);
    EXPECT_EQ(clip->m_PCMReaderCallback, nullptr);
}
} // namespace
