// The graphics settings record's serialized form: sizes and layout of the binary stream, round trips,
// the light switches' refreshes, old versions, keyword words of other lengths, missing fields and the
// references the remap visits.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
int s_Refreshes = 0;
void CountRefresh()
{
    ++s_Refreshes;
}

// A stored keyword set whose first tier holds the given words.
struct StoredDefines
{
    // The safe-read test looks for this 5 in the target to see that the element itself was read.
    int32_t shaderPlatform = 5;
    dynamic_array<uint32_t> words;

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(shaderPlatform, "shaderPlatform");
        // Writes a plain array under the type string of the bit set, so that the number of stored
        // words can be 0, 1 or 2. The other two tiers are left out.
        transfer.TransferWithTypeString(words, "defines_Tier1", "fixed_bitset");
    }
};

// A stored record as older or other data holds it: a chosen version, with or without the lens flare
// field, one keyword set and the two switches.
struct StoredGraphicsSettings
{
    // Tests overwrite this to store a record as an older version; by default it is the current
    // one.
    int version = GraphicsSettings::kSerializedVersion;
    bool withLensFlare = true;
    BuiltinShaderSettings shader;
    dynamic_array<StoredDefines> defines;
    bool linear = true;
    bool temperature = true;

    static const char* GetTypeString() { return "GraphicsSettings"; }
    // Writes only some of the real record's fields. The safe read finds them by name, so the
    // target's other fields keep what they held.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(shader, "m_Deferred");
        // The same setting goes out under both names, so one assignment supplies the expected
        // values for m_Deferred and m_LensFlare.
        if (withLensFlare)
            transfer.Transfer(shader, "m_LensFlare");
        transfer.Transfer(defines, "m_ShaderDefinesPerShaderCompiler");
        transfer.Transfer(linear, "m_LightsUseLinearIntensity");
        transfer.Transfer(temperature, "m_LightsUseColorTemperature");
    }
};

class GraphicsSettingsTest : public ::testing::Test
{
protected:
    // The order matters: the registry scope comes first, base classes are registered before those
    // derived from them, type indices are assigned once all classes are known, and only then is an
    // object produced.
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        s_Refreshes = 0;
        // The earlier hook is kept so that TearDown can restore it and later tests do not count
        // into this file's variable.
        m_PreviousHook = GraphicsSettings::SetRefreshAllLightsHook(&CountRefresh);
        m_Settings = Produce();
    }
    void TearDown() override
    {
        GraphicsSettings::SetRefreshAllLightsHook(m_PreviousHook);
        delete m_Scope;
    }
    // Static and without side effects on the fixture, so a test can make further objects as
    // sources or targets next to m_Settings.
    static GraphicsSettings* Produce()
    {
        return static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                              GraphicsSettings::GetClassTypeRecord(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    GraphicsSettings::RefreshLightsFunction m_PreviousHook = nullptr;
    GraphicsSettings* m_Settings = nullptr;
};

// Copies the bytes instead of casting the pointer, which would break the aliasing and alignment
// rules of C++. The caller must make sure that four bytes exist at the offset.
int32_t ReadInt(const ByteArray& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
} // namespace

// 8 x 16 shader settings, 2 x 4 list counts, 2 x 12 references, 4 + 12 sort, 3 x 16 tiers, a 4-byte defines
// count and two switch bytes.
TEST_F(GraphicsSettingsTest, DefaultRecordLayout)
{
    // The parts add up as 128 + 8 + 24 + 16 + 48 + 4 + 2 = 230. The total is no multiple of four,
    // so the stream is not padded after the last switch.
    ByteArray bytes = WriteObjectBytes(*m_Settings);
    ASSERT_EQ(bytes.size(), 230u);
    // A built-in shader setting takes 16 bytes, a 4-byte mode and then a 12-byte reference, so the
    // modes lie at 0, 16 and so on up to 112.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ReadInt(bytes, i * 16), 1) << "mode of built-in shader " << i;
    // Counts of the two lists, which lie directly after the shader settings. Both are empty, so no
    // elements follow them.
    EXPECT_EQ(ReadInt(bytes, 128), 0);
    EXPECT_EQ(ReadInt(bytes, 132), 0);
    float axis[3];
    // The two counts end at 136 and the two references at 160. The sort mode takes 160 to 163, so
    // the axis starts at 164.
    std::memcpy(axis, bytes.data() + 164, sizeof(axis));
    EXPECT_EQ(axis[2], 1.0f);
    EXPECT_EQ(ReadInt(bytes, 224), 0); // defines count, at a multiple of 4
    EXPECT_EQ(bytes[228], 0);
    EXPECT_EQ(bytes[229], 0);
}

TEST_F(GraphicsSettingsTest, DefinesElementAddsTwentyEightBytes)
{
    // An element is a 4-byte platform and three tiers of 8 bytes, a word count and one word: 4 + 3
    // x 8 = 28, and 230 + 28 = 258.
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    defines.defines_Tier1.m_Word = 0x11;
    defines.defines_Tier2.m_Word = 0x22;
    // Has the highest and the lowest bit set, so a word that lost its top bit on the way would be
    // noticed.
    defines.defines_Tier3.m_Word = 0x80000001u;
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    ByteArray bytes = WriteObjectBytes(*m_Settings);
    ASSERT_EQ(bytes.size(), 258u);
    EXPECT_EQ(ReadInt(bytes, 224), 1);
    EXPECT_EQ(ReadInt(bytes, 228), 9);
    // The tiers follow the platform from offset 232 on. The 1 before each word is the length of
    // its word array.
    const int32_t expected[] = {1, 0x11, 1, 0x22, 1, int32_t(0x80000001u)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadInt(bytes, 232 + 4 * i), expected[i]);
}

TEST_F(GraphicsSettingsTest, BinaryRoundTripKeepsEveryField)
{
    // The values set here differ from the ones a new object holds, and the references have
    // different IDs, so a field that is skipped or swapped with another shows up in the copy.
    GraphicsSettings& s = *m_Settings;
    s.m_LensFlare.m_Mode = 0;
    s.m_LensFlare.m_Shader = PPtr<Shader>(int32_t(44));
    s.m_Deferred.m_Mode = 7;
    s.m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(12)));
    s.m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(14)));
    ShaderVariantCollectionReference preloaded;
    preloaded.m_Reference = PPtr<Object>(int32_t(16));
    s.m_PreloadedShaders.push_back(preloaded);
    s.m_SpritesDefaultMaterial = PPtr<Object>(int32_t(18));
    s.m_CustomRenderPipeline = PPtr<Object>(int32_t(20));
    s.m_TransparencySortMode = 3;
    s.m_TransparencySortAxis = Vector3f(0.5f, -1.0f, 2.0f);
    s.m_TierSettings[1].hdrMode = 2;
    s.m_TierSettings[2].useHDR = true;
    PlatformShaderDefines defines;
    defines.shaderPlatform = 4;
    defines.defines_Tier2.m_Word = 0xF0F0;
    s.m_ShaderDefinesPerShaderCompiler.push_back(defines);
    s.m_LightsUseLinearIntensity = true;
    ByteArray bytes = WriteObjectBytes(s);

    // Reads into a newly produced object, so the values checked below can only have come from the
    // bytes.
    GraphicsSettings* copy = Produce();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->m_LensFlare.m_Mode, 0);
    EXPECT_EQ(copy->m_LensFlare.m_Shader.GetInstanceID(), 44);
    EXPECT_EQ(copy->m_Deferred.m_Mode, 7);
    ASSERT_EQ(copy->m_AlwaysIncludedShaders.size(), 2u);
    EXPECT_EQ(copy->m_AlwaysIncludedShaders[1].GetInstanceID(), 14);
    ASSERT_EQ(copy->m_PreloadedShaders.size(), 1u);
    EXPECT_EQ(copy->m_PreloadedShaders[0].m_Reference.GetInstanceID(), 16);
    EXPECT_EQ(copy->m_SpritesDefaultMaterial.GetInstanceID(), 18);
    EXPECT_EQ(copy->m_CustomRenderPipeline.GetInstanceID(), 20);
    EXPECT_EQ(copy->m_TransparencySortMode, 3);
    EXPECT_EQ(copy->m_TransparencySortAxis, Vector3f(0.5f, -1.0f, 2.0f));
    EXPECT_EQ(copy->m_TierSettings[1].hdrMode, 2);
    EXPECT_TRUE(copy->m_TierSettings[2].useHDR);
    ASSERT_EQ(copy->m_ShaderDefinesPerShaderCompiler.size(), 1u);
    EXPECT_EQ(copy->m_ShaderDefinesPerShaderCompiler[0].shaderPlatform, 4);
    EXPECT_EQ(copy->m_ShaderDefinesPerShaderCompiler[0].defines_Tier2.m_Word, 0xF0F0u);
    // Only one of the two neighbouring switches was set, which would expose an exchange of their
    // bytes.
    EXPECT_TRUE(copy->m_LightsUseLinearIntensity);
    EXPECT_FALSE(copy->m_LightsUseColorTemperature);
    // Writing the copy again and comparing all bytes also covers the fields that have no check of
    // their own above.
    ByteArray again = WriteObjectBytes(*copy);
    EXPECT_EQ(ToVector(again), ToVector(bytes));
}

TEST_F(GraphicsSettingsTest, ChangedSwitchesRefreshTheLightsOncePerSwitch)
{
    struct Case
    {
        bool storedLinear, storedTemperature;
        int refreshes;
    };
    // A new object has both switches off, so the expected number equals the number of stored
    // switches that are on. Two changes give two refreshes, not one for the whole read.
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const Case& c : cases)
    {
        GraphicsSettings* stored = Produce();
        stored->m_LightsUseLinearIntensity = c.storedLinear;
        stored->m_LightsUseColorTemperature = c.storedTemperature;
        ByteArray bytes = WriteObjectBytes(*stored);
        GraphicsSettings* target = Produce();
        // Zeroed after the source and the target have been set up, so that only the read is
        // counted.
        s_Refreshes = 0;
        ReadObjectBytes(*target, bytes);
        EXPECT_EQ(s_Refreshes, c.refreshes) << c.storedLinear << c.storedTemperature;
        // Reading the same values again changes nothing.
        s_Refreshes = 0;
        // The target already holds the stored values, so no switch changes, whichever case is
        // running.
        ReadObjectBytes(*target, bytes);
        EXPECT_EQ(s_Refreshes, 0);
    }
}

TEST_F(GraphicsSettingsTest, SafeReadThroughTheRunningTreeRoundTrips)
{
    m_Settings->m_MotionVectors.m_Mode = 0;
    m_Settings->m_LightsUseColorTemperature = true;
    PlatformShaderDefines defines;
    defines.defines_Tier3.m_Word = 8;
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    TypeTree tree;
    // The tree describes the object's present layout, so this read takes the safe path without any
    // difference between the stored and the running form.
    BuildObjectTypeTree(*m_Settings, tree);
    ByteArray bytes = WriteObjectBytes(*m_Settings);
    GraphicsSettings* copy = Produce();
    s_Refreshes = 0;
    SafeReadObjectBytes(*copy, tree, bytes);
    EXPECT_EQ(copy->m_MotionVectors.m_Mode, 0);
    EXPECT_TRUE(copy->m_LightsUseColorTemperature);
    // One switch differs from the new object's value, so the safe path also reports one refresh.
    EXPECT_EQ(s_Refreshes, 1);
    ASSERT_EQ(copy->m_ShaderDefinesPerShaderCompiler.size(), 1u);
    EXPECT_EQ(copy->m_ShaderDefinesPerShaderCompiler[0].defines_Tier3.m_Word, 8u);
}

// Safe reads of records stored in other shapes.
TEST_F(GraphicsSettingsTest, SafeReadOfOtherShapes)
{
    struct Case
    {
        const char* name;
        int version;
        bool withLensFlare;
        int words; // stored keyword words: 0, 1 or 2
        bool expectSwitches;
        bool expectLensFlareRead;
        bool expectWordRead;
    };
    // Each row changes at most one thing from the first. Versions 10 and 11 mark the border: the
    // switches are stored as true in both, but a record of version 10 must leave them off. In the
    // last two rows the keyword word must not be taken over.
    const Case cases[] = {
        {"current", 12, true, 1, true, true, true},
        {"version 10 clears the switches", 10, true, 1, false, true, true},
        {"version 11 keeps them", 11, true, 1, true, true, true},
        {"no lens flare field", 12, false, 1, true, false, true},
        {"no keyword words", 12, true, 0, true, true, false},
        {"two keyword words", 12, true, 2, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredGraphicsSettings stored;
        stored.version = c.version;
        stored.withLensFlare = c.withLensFlare;
        // The stored mode is 0, which differs both from the 1 of a new object and from the 5 given
        // to the target's lens flare below.
        stored.shader.m_Mode = 0;
        stored.shader.m_Shader = PPtr<Shader>(int32_t(30));
        stored.defines.resize(1);
        // Words are 0xAB00 and 0xAB01; only the first is expected in a target, and only when it is
        // stored alone.
        for (int i = 0; i < c.words; ++i)
            stored.defines[0].words.push_back(0xAB00u + i);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);

        GraphicsSettings* target = Produce();
        // The target gets recognisable values before the read. A field that was not read keeps its
        // 5 or 0x77, which tells it apart from one that was reset.
        target->m_LensFlare.m_Mode = 5;
        // Starts as true so that the version 10 case shows the switch being cleared, not just left
        // off.
        target->m_LightsUseLinearIntensity = true;
        PlatformShaderDefines defines;
        defines.defines_Tier1.m_Word = 0x77;
        target->m_ShaderDefinesPerShaderCompiler.push_back(defines);
        SafeReadObjectBytes(*target, tree, bytes);
        EXPECT_EQ(target->m_Deferred.m_Mode, 0);
        EXPECT_EQ(target->m_Deferred.m_Shader.GetInstanceID(), 30);
        // Expects the stored 0 if the field was in the record and otherwise the 5 set before the
        // read.
        EXPECT_EQ(target->m_LensFlare.m_Mode, c.expectLensFlareRead ? 0 : 5);
        EXPECT_EQ(target->m_LightsUseLinearIntensity, c.expectSwitches);
        EXPECT_EQ(target->m_LightsUseColorTemperature, c.expectSwitches);
        ASSERT_EQ(target->m_ShaderDefinesPerShaderCompiler.size(), 1u);
        // The platform is read in all cases, also in those where the element's word is refused.
        EXPECT_EQ(target->m_ShaderDefinesPerShaderCompiler[0].shaderPlatform, 5);
        // The element held before is kept; only a one-word array replaces its word.
        EXPECT_EQ(target->m_ShaderDefinesPerShaderCompiler[0].defines_Tier1.m_Word, c.expectWordRead ? 0xAB00u : 0x77u);
    }
}

TEST_F(GraphicsSettingsTest, BinaryReadKeepsKeywordWordsOfOtherLengths)
{
    // Tiers 1 and 2 get different words, so the checks can tell the replaced array from the one
    // that has to survive after it.
    PlatformShaderDefines defines;
    defines.defines_Tier1.m_Word = 0x55;
    defines.defines_Tier2.m_Word = 0x66;
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    const ByteArray written = WriteObjectBytes(*m_Settings);
    // Rebuild the stream with the first tier's word array replaced: 0 words, then 2 words.
    const size_t element = 228;
    for (int words : {0, 2})
    {
        SCOPED_TRACE(words);
        ByteArray bytes(kMemTempAlloc);
        // Keeps everything up to the end of the element's platform, bytes 0 to 231. The next thing
        // in the stream is the word count of the first tier.
        bytes.assign(written.begin(), written.begin() + element + 4);
        const int32_t count = words;
        // Writes the count in the machine's own byte order, as ReadInt expects it elsewhere in
        // these tests.
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&count),
                     reinterpret_cast<const uint8_t*>(&count) + 4);
        for (int i = 0; i < words; ++i)
        {
            const uint32_t word = 0x9000u + i;
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&word),
                         reinterpret_cast<const uint8_t*>(&word) + 4);
        }
        // Leaves out 12 bytes of the original element, its platform, count and word, and appends
        // the rest from byte 240. The result has 254 bytes with no words and 262 with two, against
        // 258 as written.
        bytes.insert(bytes.end(), written.begin() + element + 12, written.end());

        GraphicsSettings* target = Produce();
        PlatformShaderDefines held;
        // This value occurs nowhere in the stream, so finding it afterwards proves that the held
        // word was left alone.
        held.defines_Tier1.m_Word = 0x1234;
        target->m_ShaderDefinesPerShaderCompiler.push_back(held);
        target->m_LightsUseLinearIntensity = true;
        ReadObjectBytes(*target, bytes);
        ASSERT_EQ(target->m_ShaderDefinesPerShaderCompiler.size(), 1u);
        EXPECT_EQ(target->m_ShaderDefinesPerShaderCompiler[0].defines_Tier1.m_Word, 0x1234u);
        // The rest of the stream still lines up.
        EXPECT_EQ(target->m_ShaderDefinesPerShaderCompiler[0].defines_Tier2.m_Word, 0x66u);
        // The target's switch was on and the stream holds it as off. As it lies behind the altered
        // array, reading false shows that the reader consumed exactly the words that were there.
        EXPECT_FALSE(target->m_LightsUseLinearIntensity);
    }
}

TEST_F(GraphicsSettingsTest, RemapVisitsOnlyTheReferences)
{
    // Runs with 0, 1 and 2 always-included shaders, so the expected number of visits is 12, 13 and
    // 14.
    for (int shaders = 0; shaders < 3; ++shaders)
    {
        GraphicsSettings* s = Produce();
        for (int i = 0; i < shaders; ++i)
            s->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(100 + i)));
        ShaderVariantCollectionReference preloaded;
        preloaded.m_Reference = PPtr<Object>(int32_t(200));
        s->m_PreloadedShaders.push_back(preloaded);
        // The same reference is added twice, and both copies count as visits and are changed
        // separately.
        s->m_PreloadedShaders.push_back(preloaded);
        s->m_LensFlare.m_Shader = PPtr<Shader>(int32_t(8));
        s->m_CustomRenderPipeline = PPtr<Object>(int32_t(300));
        PlatformShaderDefines defines;
        // A platform number that could pass for an instance ID; it is a plain integer, so the
        // remap must not touch it.
        defines.shaderPlatform = 1000;
        s->m_ShaderDefinesPerShaderCompiler.push_back(defines);
        // Records the IDs it is given and answers with the ID plus 1, which is where the 9, 301
        // and 201 below come from.
        RecordingIDFunctor functor(1);
        InstanceIDRemapTransfer transfer(&functor, true);
        s->TransferInstanceIDRemap(transfer);
        // The sum is eight built-in shaders, the listed shaders, two preloaded entries and two
        // single references. References that were never set are visited as well, or the number
        // would be smaller.
        ASSERT_EQ(functor.seen.size(), size_t(8 + shaders + 2 + 2));
        // Transfer order: the eight built-in shaders (lens flare last), the lists, then the two singles.
        EXPECT_EQ(functor.seen[7].first, 8);
        EXPECT_EQ(functor.seen.back().first, 300);
        // The new IDs have to be written back into the fields, not just reported to the functor.
        EXPECT_EQ(s->m_LensFlare.m_Shader.GetInstanceID(), 9);
        EXPECT_EQ(s->m_CustomRenderPipeline.GetInstanceID(), 301);
        EXPECT_EQ(s->m_PreloadedShaders[1].m_Reference.GetInstanceID(), 201);
        EXPECT_EQ(s->m_ShaderDefinesPerShaderCompiler[0].shaderPlatform, 1000);
    }
}

TEST_F(GraphicsSettingsTest, TypeTreeNamesAndVersion)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Settings, tree);
    const TypeTreeIterator root = tree.Root();
    // Written as a number and not as the constant, so a change of the serialized version has to be
    // made here as well.
    EXPECT_EQ(root->m_Version, 12);
    // Names are in stream order. m_ScreenSpaceShadows comes before m_LegacyDeferred, although the
    // kind numbers of GetBuiltinShaderSettings have these two the other way round.
    const char* names[] = {"m_Deferred",
                           "m_DeferredReflections",
                           "m_ScreenSpaceShadows",
                           "m_LegacyDeferred",
                           "m_DepthNormals",
                           "m_MotionVectors",
                           "m_LightHalo",
                           "m_LensFlare",
                           "m_AlwaysIncludedShaders",
                           "m_PreloadedShaders",
                           "m_SpritesDefaultMaterial",
                           "m_CustomRenderPipeline",
                           "m_TransparencySortMode",
                           "m_TransparencySortAxis",
                           "m_TierSettings_Tier1",
                           "m_TierSettings_Tier2",
                           "m_TierSettings_Tier3",
                           "m_ShaderDefinesPerShaderCompiler",
                           "m_LightsUseLinearIntensity",
                           "m_LightsUseColorTemperature"};
    int index = 0;
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next(), ++index)
    {
        // Ends the test before names is indexed past its 20 entries if the record has gained a
        // field.
        ASSERT_LT(index, 20);
        EXPECT_STREQ(child.Name(), names[index]);
    }
    // The loop alone would pass for a record with fields missing at the end; the final count
    // catches that.
    EXPECT_EQ(index, 20);
}
