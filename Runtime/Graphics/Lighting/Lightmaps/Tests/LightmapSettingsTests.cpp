// The lightmap settings: defaults, the stored form and its old versions, the texture snapshot, the
// lightmap limit, and how scenes loading, unloading and becoming active move lightmaps and renderers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Lighting/Lightmaps/Tests/LightmapSettingsTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

// Both static type records are declared in the support header, and a static data member needs one
// definition in the program, so they are defined here and must not be defined again in another
// test source.
ObjectTypeInfo LightmapTestRenderer::s_TypeRecord;
ObjectTypeInfo LightmapTestTexture::s_TypeRecord;

namespace
{
// The two static helpers are defined further down, outside the unnamed namespace. They build their
// objects with the same creators the tests use, so they are meant to be called from inside a test
// body.
class LightmapSettingsTest : public LightmapSettingsTestBase
{
protected:
    // Scene 1 loaded alone with `lightmaps` lightmaps: its manager is the active one and owns them all.
    static LightmapSettings* LoadFirstScene(int lightmaps);
    // Probes with `positions` positions and no cells.
    static LightProbes* NewProbes(int positions);
};

// Reads four bytes in the machine's own byte order. There is no bounds check, so the caller must
// make sure that offset + 4 does not pass the end, as StoredLayout does by asserting the size
// first.
int32_t ReadInt(const ByteArray& bytes, size_t offset)
{
    // Copying the bytes avoids an aligned read through a cast pointer, because an offset into the
    // byte array need not be a multiple of four.
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// A loaded scene: its own manager and renderers, in the awake queue the scene loader hands over.
struct LoadedScene
{
    // A null manager is accepted and leaves the queue without settings, as for a scene that brings
    // only renderers.
    explicit LoadedScene(LightmapSettings* settings) : manager(settings), queue(kMemTempAlloc)
    {
        if (settings != nullptr)
            queue.Add(*settings);
    }
    // Returns its argument so a test can create a renderer, queue it and keep the pointer in one
    // expression. Being in this queue is what makes a renderer part of the scene being loaded.
    LightmapTestRenderer* Add(LightmapTestRenderer* renderer)
    {
        queue.Add(*renderer);
        return renderer;
    }

    // Plain pointer without ownership: the struct has no destructor and never destroys the
    // manager, so the manager outlives the scene record that LoadFirstScene drops on return.
    LightmapSettings* manager;
    AwakeFromLoadQueue queue;
};

// Each expected triple is scene handle, first index and count, and the order of the ranges is
// compared too. For example {{1, 0, 5}, {2, 5, 2}} says that scene 1 owns entries 0 to 4 and scene
// 2 owns entries 5 and 6.
void ExpectRanges(const dynamic_array<SceneRange>& ranges, std::initializer_list<std::array<int32_t, 3>> expected)
{
    // A size mismatch leaves this helper before the loop could index past the shorter list. It
    // returns from the helper alone; the calling test goes on.
    ASSERT_EQ(ranges.size(), expected.size());
    size_t i = 0;
    for (const std::array<int32_t, 3>& e : expected)
    {
        EXPECT_EQ(ranges[i].sceneHandle, e[0]) << "range " << i;
        EXPECT_EQ(ranges[i].firstIndex, e[1]) << "range " << i;
        EXPECT_EQ(ranges[i].count, e[2]) << "range " << i;
        ++i;
    }
}
// A stored lightmap entry: version 1 named the directional texture "m_IndirectLightmap".
struct StoredLightmap
{
    // Stays the only data member, since Stored builds this type with braces from a single version
    // number.
    int version = 2;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        PPtr<Object> lightmap(int32_t(11));
        transfer.TransferWithTypeString(lightmap, "m_Lightmap", "PPtr<Texture2D>");
        // The identifier differs by version so a test can tell which field the value came from: 33
        // can reach the loaded directional texture only through the old name, 22 only through the
        // current one.
        PPtr<Object> directional(int32_t(version == 1 ? 33 : 22));
        transfer.TransferWithTypeString(directional, version == 1 ? "m_IndirectLightmap" : "m_DirLightmap",
                                        "PPtr<Texture2D>");
    }
};

// Stored GI settings: version 1 had "m_DynamicEnv" (-1: not stored) instead of the lighting mode.
struct StoredGI
{
    int version = 2;
    int dynamicEnvironment = -1;
    uint32_t environmentMode = 0;
    bool baked = true;
    bool realtime = true;

    static const char* GetTypeString() { return "GISettings"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        // A version 1 record drops the mode from both its bytes and its type tree. A row that sets
        // environmentMode to 1 with version 1 therefore stores nothing of it.
        if (version >= 2)
            transfer.Transfer(environmentMode, "m_EnvironmentLightingMode");
        transfer.Transfer(baked, "m_EnableBakedLightmaps");
        transfer.Transfer(realtime, "m_EnableRealtimeLightmaps");
        // Written whenever a value was chosen, whatever the version, so the test row decides
        // whether the field exists. Its place after the other switches does not matter to a reader
        // that matches fields by name.
        if (dynamicEnvironment >= 0)
        {
            bool dynamic = dynamicEnvironment != 0;
            transfer.Transfer(dynamic, "m_DynamicEnv");
        }
        // The switches take one byte each; the padding brings the stream back to a four-byte
        // boundary before the next field of the outer record.
        transfer.Align();
    }
};

// A stored record of some version; -1 leaves a field out.
struct Stored
{
    // The defaults describe a current record, so a test row needs to name only what differs from
    // it.
    int version = 11;
    int32_t lightmapsMode = -1; // -1: not stored
    int32_t shadowMaskMode = -1;
    // This and the next field are int and not bool because they have three states: -1 for absent,
    // 0 for off and 1 for on.
    int useShadowMaskCapital = -1;
    int useShadowmask = -1;
    int giVersion = 2;
    int dynamicEnvironment = -1;
    uint32_t environmentMode = 0;
    bool baked = true;
    bool realtime = true;
    int lightmapVersion = 2;

    static const char* GetTypeString() { return "LightmapSettings"; }
    // The same function produces the bytes and the type tree, so a field left out is missing from
    // both. Tree and bytes must come from an object with the same values, or the reader would look
    // for fields at the wrong offsets.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        // Exactly one lightmap is stored, which lets the test look at entry 0 for the directional
        // texture. The element version is set apart from the record version.
        dynamic_array<StoredLightmap> lightmaps(1, StoredLightmap{lightmapVersion}, kMemTempAlloc);
        transfer.Transfer(lightmaps, "m_Lightmaps");
        if (lightmapsMode >= 0)
            transfer.Transfer(lightmapsMode, "m_LightmapsMode");
        StoredGI gi{giVersion, dynamicEnvironment, environmentMode, baked, realtime};
        transfer.Transfer(gi, "m_GISettings");
        if (shadowMaskMode >= 0)
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        // The two switch names differ only in the case of one letter, "m_UseShadowMask" against
        // "m_UseShadowmask". They are separate fields to a lookup by name and can be stored
        // independently here.
        if (useShadowMaskCapital >= 0)
        {
            bool value = useShadowMaskCapital != 0;
            transfer.Transfer(value, "m_UseShadowMask");
        }
        if (useShadowmask >= 0)
        {
            bool value = useShadowmask != 0;
            transfer.Transfer(value, "m_UseShadowmask");
        }
    }
};
} // namespace

// The lightmaps must be set before the load call, because a single load records a range over what
// the manager holds at that moment. With 5 lightmaps the result is the one range {1, 0, 5}.
LightmapSettings* LightmapSettingsTest::LoadFirstScene(int lightmaps)
{
    LightmapSettings* active = NewSceneManager(1);
    active->SetLightmaps(Lightmaps(lightmaps));
    MakeActive(*active);
    LoadedScene scene(active);
    LightmapSettings::OnSceneLoaded(1, scene.queue, kLightmapLoadSingle);
    return active;
}

TEST_F(LightmapSettingsTest, DefaultsAndFreshSnapshot)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    const GISettings& gi = settings->GetGISettings();
    EXPECT_EQ(gi.m_BounceScale, 1.0f);
    EXPECT_EQ(gi.m_IndirectOutputScale, 1.0f);
    EXPECT_EQ(gi.m_AlbedoBoost, 1.0f);
    EXPECT_EQ(gi.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(gi.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(gi.m_EnableBakedLightmaps);
    EXPECT_TRUE(gi.m_EnableRealtimeLightmaps);
    EXPECT_TRUE(settings->GetUseShadowmask());
    const SharedLightmapData& data = settings->GetLightmapData();
    // One reference means that the settings object itself is the sole holder of a fresh snapshot.
    EXPECT_EQ(data.GetRefCount(), 1);
    EXPECT_EQ(data.legacyBakeMode, 1);
    EXPECT_EQ(data.lightmapsMode, 1);
    EXPECT_FALSE(data.hasShadowMasks);
    EXPECT_EQ(data.GetBakedCount(), 0);
    EXPECT_EQ(data.GetRealtimeCount(), 0);

    // Two values are moved away from their defaults first; otherwise the checks after the reset
    // would pass even if the reset did nothing.
    settings->GetGISettings().m_AlbedoBoost = 3.0f;
    settings->SetUseShadowmask(false);
    settings->SetDefaultValues();
    EXPECT_EQ(settings->GetGISettings().m_AlbedoBoost, 1.0f);
    EXPECT_TRUE(settings->GetUseShadowmask());
}

// Mapping (five counts), probes reference (4 + 8), lightmap count, mode, GI settings (4 x 4 + 4 + 2 bools,
// aligned to 24) and the shadow-mask switch without alignment: 65 bytes; each lightmap adds three references.
// The realtime lightmap decode values: x 1.0 when the realtime GI manager's output texture format is
// 22, else 5.0; y 1.0 in linear colour space, else 0.45454547; z and w 0.
TEST_F(LightmapSettingsTest, RealtimeLightmapDecodeValuesFollowTheOutputFormatAndColourSpace)
{
    // The hooks below are lambdas with an empty capture list, which can still name static locals.
    // That is how each row's values reach them.
    static int32_t s_Format = 0;
    static bool s_Linear = false;
    struct Case
    {
        // False clears the format hook altogether. The row without a manager expects x = 5.0, the
        // same as for any format other than 22.
        bool manager;
        int32_t format;
        bool linear;
        float x, y;
    };
    // Format and colour space are crossed so that each component is seen to depend on its own
    // input: going from format 22 to 4 changes only x, from 1.0 to 5.0, and going to linear
    // changes only y, from 0.45454547 to 1.0. Format 0 gets no special treatment.
    const Case cases[] = {
        {true, 22, false, 1.0f, 0.45454547f}, {true, 22, true, 1.0f, 1.0f},        {true, 4, false, 5.0f, 0.45454547f},
        {true, 4, true, 5.0f, 1.0f},          {true, 0, false, 5.0f, 0.45454547f}, {false, 0, true, 5.0f, 1.0f},
    };
    LightmapSettings* settings = Produce<LightmapSettings>();
    for (const Case& c : cases)
    {
        s_Format = c.format;
        s_Linear = c.linear;
        LightmapSettingsHooks& hooks = GetLightmapSettingsHooks();
        // The unary plus turns the lambda into a plain function pointer. Without it the two
        // branches of the conditional, a closure and nullptr, would have no common type and the
        // line would not compile.
        hooks.getRealtimeGIOutputFormat = c.manager ? +[] { return s_Format; } : nullptr;
        hooks.isLinearColorSpace = [] { return s_Linear; };
        const Vector4f decode = settings->GetRealtimeLightmapDecodeValues();
        EXPECT_EQ(decode, Vector4f(c.x, c.y, 0.0f, 0.0f)) << c.manager << " " << c.format << " " << c.linear;
    }
    DestroyObjectImmediate(settings, false);
}

// Pins the byte offsets: mapping counts at 0 to 19, probes reference at 20 to 31, lightmap count
// at 32, mode at 36, GI settings at 40 to 63 and the shadow-mask switch at 64. Moving, widening or
// aligning a field shows up here.
TEST_F(LightmapSettingsTest, StoredLayout)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    ByteArray bytes = WriteObjectBytes(*settings);
    // Must stop the test on a mismatch, because the reads below use fixed offsets without checking
    // them.
    ASSERT_EQ(bytes.size(), 65u);
    // Nine zero integers: five empty mapping counts, the three words of the unset probes reference
    // and the lightmap count at 32.
    for (size_t offset = 0; offset < 36; offset += 4)
        EXPECT_EQ(ReadInt(bytes, offset), 0) << offset;
    EXPECT_EQ(ReadInt(bytes, 36), 1); // directional
    float bounce;
    std::memcpy(&bounce, bytes.data() + 40, sizeof(bounce));
    EXPECT_EQ(bounce, 1.0f);
    // The four scales fill 40 to 55 and the environment mode 56 to 59, so the two switches sit at
    // 60 and 61, followed by two bytes of padding.
    EXPECT_EQ(bytes[60], 1);
    EXPECT_EQ(bytes[61], 1);
    EXPECT_EQ(bytes[64], 1);

    settings->SetLightmaps(Lightmaps(2, false));
    // A reference takes 12 bytes, so one entry is 36 and two entries bring the record to 65 + 72 =
    // 137 bytes.
    EXPECT_EQ(WriteObjectBytes(*settings).size(), 65u + 2 * 36);
}

// Every simple setting is moved off its default before writing. A field that a reader skipped
// would keep the default of the new object and fail its check.
TEST_F(LightmapSettingsTest, BinaryAndSafeRoundTrips)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    dynamic_array<LightmapData> lightmaps = Lightmaps(2);
    // Only the second entry gets a shadow mask, so the test sees both the filled and the missing
    // case in one table.
    lightmaps[1].m_ShadowMask = PPtr<Object>(Produce<LightmapTestTexture>());
    settings->SetLightmaps(lightmaps);
    settings->SetLightmapsMode(0);
    // The identifier need not belong to a live object: the test compares the stored reference by
    // number and never resolves it.
    settings->SetLightProbesReference(PPtr<Object>(int32_t(42)));
    settings->GetGISettings().m_EnvironmentLightingMode = 1;
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    settings->SetUseShadowmask(false);
    EnlightenSystemInformation system;
    EnlightenRendererInformation renderer;
    renderer.renderer = PPtr<Object>(int32_t(44));
    EnlightenSystemAtlasInformation atlas;
    settings->GetEnlightenSceneMapping().m_Systems.push_back(system);
    settings->GetEnlightenSceneMapping().m_Renderers.push_back(renderer);
    settings->GetEnlightenSceneMapping().m_SystemAtlases.push_back(atlas);
    // Bytes and type tree are taken from the same object after all changes. The plain reader
    // relies on the field order alone, while the safe reader walks the bytes with the help of the
    // tree.
    ByteArray bytes = WriteObjectBytes(*settings);
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);

    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        LightmapSettings* copy = Produce<LightmapSettings>();
        if (safe)
            SafeReadObjectBytes(*copy, tree, bytes);
        else
            ReadObjectBytes(*copy, bytes);
        // Reading restores the stored fields; the baked table checked further down is not among
        // them and depends on this call, so it has to come before those checks.
        copy->AwakeAfterLoad(0);
        ASSERT_EQ(copy->GetLightmaps().size(), 2u);
        EXPECT_EQ(copy->GetLightmaps()[1].m_Lightmap, lightmaps[1].m_Lightmap);
        EXPECT_EQ(copy->GetLightmaps()[1].m_ShadowMask, lightmaps[1].m_ShadowMask);
        EXPECT_EQ(copy->GetLightmapsMode(), 0);
        EXPECT_EQ(copy->GetLightProbesReference().GetInstanceID(), 42);
        EXPECT_EQ(copy->GetGISettings().m_EnvironmentLightingMode, 1u);
        EXPECT_FALSE(copy->GetGISettings().m_EnableRealtimeLightmaps);
        EXPECT_FALSE(copy->GetUseShadowmask());
        // The single renderer entry, identifier 44, is found in slot 0, so the lookup by
        // identifier works on the loaded copy as well.
        EXPECT_EQ(copy->GetEnlightenSceneMapping().FindRendererIndex(44), 0);
        // Awake fills the table: colour textures by their identifiers, missing ones black.
        const SharedLightmapData& data = copy->GetLightmapData();
        ASSERT_EQ(data.GetBakedCount(), 2);
        EXPECT_EQ(data.GetBakedTable()[0].lightmap, lightmaps[0].m_Lightmap.GetInstanceID());
        EXPECT_EQ(data.GetBakedTable()[0].directional, kBlackTextureID);
        EXPECT_EQ(data.GetBakedTable()[0].shadowMask, kBlackTextureID);
        EXPECT_EQ(data.GetBakedTable()[1].shadowMask, lightmaps[1].m_ShadowMask.GetInstanceID());
        // One entry with a mask is enough to set the flag, although entry 0 has none.
        EXPECT_TRUE(data.hasShadowMasks);
        // Writing the copy again must give the same bytes. This covers the stored fields not
        // checked one by one and shows that waking the object changed nothing that is stored.
        EXPECT_EQ(ToVector(WriteObjectBytes(*copy)), ToVector(bytes));
    }
}

TEST_F(LightmapSettingsTest, TypeTreeNamesAndVersions)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root->m_Version, 11);
    const char* names[] = {"m_EnlightenSceneMapping", "m_LightProbes", "m_Lightmaps",
                           "m_LightmapsMode",         "m_GISettings",  "m_UseShadowmask"};
    // Stops the test if the count differs, so that the loop does not step past the last child.
    // Together with the loop it fixes both the set of fields and their order.
    ASSERT_EQ(root.CountChildren(), std::size(names));
    TypeTreeIterator child = root.Children();
    for (const char* name : names)
    {
        EXPECT_STREQ(child.Name(), name);
        child = child.Next();
    }
    EXPECT_STREQ(root.FindChild("m_LightProbes").Type(), "PPtr<LightProbes>");
    EXPECT_EQ(root.FindChild("m_GISettings")->m_Version, 2);
    // An array appears in the tree as the field, then an "Array" node, then a "data" node that
    // describes one element.
    const TypeTreeIterator element = root.FindChild("m_Lightmaps").FindChild("Array").FindChild("data");
    EXPECT_STREQ(element.Type(), "LightmapData");
    EXPECT_EQ(element->m_Version, 2);
    EXPECT_STREQ(element.FindChild("m_ShadowMask").Type(), "PPtr<Texture2D>");
}

// Each reference gets its own identifier, rising from 10 to 18 in the expected order of visits. A
// skipped, repeated or swapped visit changes the recorded list.
TEST_F(LightmapSettingsTest, RemapVisitsMappingProbesThenLightmaps)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    EnlightenRendererInformation renderer;
    renderer.renderer = PPtr<Object>(int32_t(10));
    EnlightenSystemInformation system;
    system.rendererSize = 1;
    EnlightenSystemAtlasInformation atlas;
    settings->GetEnlightenSceneMapping().m_Renderers.push_back(renderer);
    settings->GetEnlightenSceneMapping().m_Systems.push_back(system);
    settings->GetEnlightenSceneMapping().m_SystemAtlases.push_back(atlas);
    settings->SetLightProbesReference(PPtr<Object>(int32_t(12)));
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(1, LightmapData());
    lightmaps[0].m_Lightmap = PPtr<Object>(int32_t(14));
    lightmaps[0].m_DirLightmap = PPtr<Object>(int32_t(16));
    lightmaps[0].m_ShadowMask = PPtr<Object>(int32_t(18));
    settings->SetLightmaps(lightmaps);
    // Taking a second reference before the remap makes the snapshot shared. That is the condition
    // under which a change has to go to a new block and not into the one the holder still reads.
    SharedLightmapData& held = settings->AcquireLightmapData();

    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer transfer(&functor, true);
    settings->TransferInstanceIDRemap(transfer);
    std::vector<int32_t> seen;
    for (const auto& entry : functor.seen)
        seen.push_back(entry.first);
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 12, 14, 16, 18}));
    // The functor answers with the identifier plus 100, so 18 comes back as 118, which proves that
    // the new value was stored and not just reported.
    EXPECT_EQ(settings->GetLightmaps()[0].m_ShadowMask.GetInstanceID(), 118);
    // Writing back made the snapshot private: the holder keeps the block it took.
    EXPECT_NE(&settings->GetLightmapData(), &held);
    // The one reference left is the test's own: the settings gave theirs up when they moved to a
    // new block.
    EXPECT_EQ(held.GetRefCount(), 1);
    // Balances the acquire above; the held block is no longer reachable through the settings.
    held.Release();
}

// Stored records of older versions, read by field names; what each version meant is turned into today's.
TEST_F(LightmapSettingsTest, SafeReadOfOlderVersions)
{
    struct Case
    {
        const char* name;
        Stored stored;
        // Expected mode after reading. A current record keeps its stored 0, while versions 1 and 3
        // turn a stored 0 into 1 and version 8 turns 2 into 1. Rows that store no mode end with
        // the default 1.
        int32_t lightmapsMode;
        // In version 9 shadow mask mode 2 means on, and 0 or a missing field means off. Version 10
        // takes the spelling with the capital letter and stays on when neither spelling is stored.
        // In version 8 even a stored 1 comes out as off.
        bool useShadowmask;
        // For GI version 1 a stored static environment (0) becomes mode 1, while a dynamic one (1)
        // or a missing field becomes mode 0. The last two rows also set mode 1 in the record,
        // which is not written for that version and must not appear in the result.
        uint32_t environmentMode;
        // The version 1 row stores baked off and realtime on and expects the opposite of both; the
        // other rows keep the stored pair.
        bool baked, realtime;
        int32_t directional; // the stored lightmap's directional texture: 22 from either name, else 0
    };
    // Starts from a current record and applies the row's change, so a row shows just what makes it
    // old.
    auto stored = [](auto change)
    {
        Stored s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"current", stored([](Stored& s) { s.lightmapsMode = 0, s.useShadowmask = 0; }), 0, false, 0, true, true, 22},
        {"v9 shadow mask mode 2", stored([](Stored& s) { s.version = 9, s.shadowMaskMode = 2; }), 1, true, 0, true,
         true, 22},
        {"v9 shadow mask mode 0", stored([](Stored& s) { s.version = 9, s.shadowMaskMode = 0; }), 1, false, 0, true,
         true, 22},
        {"v9 without shadow mask mode", stored([](Stored& s) { s.version = 9; }), 1, false, 0, true, true, 22},
        {"v10 capital M", stored([](Stored& s) { s.version = 10, s.useShadowMaskCapital = 0; }), 1, false, 0, true,
         true, 22},
        {"v10 without either", stored([](Stored& s) { s.version = 10; }), 1, true, 0, true, true, 22},
        {"v8 mode 2", stored([](Stored& s) { s.version = 8, s.lightmapsMode = 2, s.useShadowmask = 1; }), 1, false, 0,
         true, true, 22},
        {"v3 non-directional", stored([](Stored& s) { s.version = 3, s.lightmapsMode = 0; }), 1, false, 0, true, true,
         22},
        {"v1 bake flags",
         stored([](Stored& s) { s.version = 1, s.baked = false, s.realtime = true, s.lightmapsMode = 0; }), 1, false, 0,
         true, false, 22},
        {"GI v1 static environment", stored([](Stored& s) { s.giVersion = 1, s.dynamicEnvironment = 0; }), 1, true, 1,
         true, true, 22},
        {"GI v1 dynamic environment",
         stored([](Stored& s) { s.giVersion = 1, s.dynamicEnvironment = 1, s.environmentMode = 1; }), 1, true, 0, true,
         true, 22},
        {"GI v1 without the field", stored([](Stored& s) { s.giVersion = 1, s.environmentMode = 1; }), 1, true, 0, true,
         true, 22},
        {"lightmap v1 indirect", stored([](Stored& s) { s.lightmapVersion = 1; }), 1, true, 0, true, true, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A mutable copy is needed because the transfer functions are not const, while the rows
        // are.
        Stored s = c.stored;
        ByteArray bytes = WriteToBytes(s);
        TypeTree tree;
        BuildTypeTree(s, tree);
        LightmapSettings* settings = Produce<LightmapSettings>();
        // The awake step is not called in this test, so the conversion of old values has to happen
        // during the read itself.
        SafeReadObjectBytes(*settings, tree, bytes);
        EXPECT_EQ(settings->GetLightmapsMode(), c.lightmapsMode);
        EXPECT_EQ(settings->GetUseShadowmask(), c.useShadowmask);
        EXPECT_EQ(settings->GetGISettings().m_EnvironmentLightingMode, c.environmentMode);
        EXPECT_EQ(settings->GetGISettings().m_EnableBakedLightmaps, c.baked);
        EXPECT_EQ(settings->GetGISettings().m_EnableRealtimeLightmaps, c.realtime);
        // Guards the index below: a record whose lightmap array could not be matched would leave
        // the list empty.
        ASSERT_EQ(settings->GetLightmaps().size(), 1u);
        EXPECT_EQ(settings->GetLightmaps()[0].m_DirLightmap.GetInstanceID(), c.directional);
    }
}

// The limit is inclusive and a batch is taken whole or not at all. From 65531 entries, adding 2
// reaches 65533 and is accepted; adding 3 would reach 65534, so none of the three is added.
TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimit)
{
    struct Case
    {
        int append;
        bool appended;
        size_t count;
    };
    const Case cases[] = {{3, false, 65531}, {2, true, 65533}, {0, true, 65531}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.append);
        LightmapSettings* settings = Produce<LightmapSettings>();
        settings->SetLightmaps(Lightmaps(65531, false));
        // Created after the large list is set, so the captured messages come from the append
        // alone.
        LogCapture log;
        EXPECT_EQ(settings->AppendLightmaps(5, Lightmaps(c.append, false)), c.appended);
        EXPECT_EQ(settings->GetLightmaps().size(), c.count);
        // The baked table must keep the same length as the list, after a refused append as well as
        // after an accepted one.
        EXPECT_EQ(settings->GetLightmapData().GetBakedCount(), int32_t(c.count));
        if (c.appended)
        {
            EXPECT_TRUE(log.Messages().empty());
            // Appending nothing succeeds but records no range, so a scene without lightmaps does
            // not get an empty entry.
            EXPECT_EQ(settings->GetSceneLightmapRanges().size(), c.append > 0 ? 1u : 0u);
        }
        else
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0],
                      "Can't append 3 lightmaps, since that would exceed the 65533 lightmaps limit. ");
            EXPECT_TRUE(settings->GetSceneLightmapRanges().empty());
        }
        // Each case has its own object with more than 65000 entries; destroying it here means that
        // only one such object is alive at a time.
        DestroyObjectImmediate(settings, false);
    }
}

TEST_F(LightmapSettingsTest, OffsetIndexIsComputedWide)
{
    struct Case
    {
        uint16_t index;
        // Signed and 64 bits wide, so that a row can move indices down as well as by more than 16
        // bits can hold.
        int64_t delta;
        uint16_t expected;
    };
    // Results that do not fit become 0xFFFF, no lightmap, and must not wrap. Cut to 16 bits,
    // 0xFFF0 + 0x20 would give 0x10 and 10 + 0x10000 would give 10, both of which look like valid
    // indices. 3 - 5 and 0xFFFC + 2 would both land on the reserved 0xFFFE. The highest sum kept
    // here is 0xFFFD.
    const Case cases[] = {
        {0, 5, 5},  {0xFFFC, 1, 0xFFFD}, {0xFFFC, 2, 0xFFFF}, {0xFFF0, 0x20, 0xFFFF}, {10, 0x10000, 0xFFFF},
        {7, -5, 2}, {3, -5, 0xFFFF},     {6, -5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OffsetLightmapIndex(c.index, c.delta), c.expected) << c.index << " + " << c.delta;
}

TEST_F(LightmapSettingsTest, SingleLoadMakesTheSceneOwnEverything)
{
    LightmapSettings* active = NewSceneManager(1);
    active->SetLightmaps(Lightmaps(4));
    active->GetEnlightenSceneMapping().m_Systems.resize_initialized(3, EnlightenSystemInformation());
    MakeActive(*active);
    LoadedScene scene(active);
    // Both modes run on the same manager one after the other. The second pass still expects a
    // single range, so a load of this kind replaces the recorded ranges and does not add to them.
    for (int32_t mode : {kLightmapLoadSingle, kLightmapLoadFirstScene})
    {
        LightmapSettings::OnSceneLoaded(1, scene.queue, mode);
        ExpectRanges(active->GetSceneLightmapRanges(), {{1, 0, 4}});
        ExpectRanges(active->GetEnlightenSceneMapping().m_SceneSystemRanges, {{1, 0, 3}});
    }
}

TEST_F(LightmapSettingsTest, AdditiveLoadMovesTheNewRenderersPastTheHeldLightmaps)
{
    LightmapSettings* active = LoadFirstScene(5);
    // Not put into the queue of the second scene, so its index 1 must survive the additive load
    // unchanged.
    LightmapTestRenderer* old = NewRenderer(1);

    LoadedScene second(NewSceneManager(2));
    second.manager->SetLightmaps(Lightmaps(2));
    LightmapTestRenderer* a = second.Add(NewRenderer(0));
    // The static index is an ordinary one and the realtime index is reserved, which shows that the
    // two are judged separately on the same renderer.
    LightmapTestRenderer* b = second.Add(NewRenderer(1, 0xFFFE));
    LightmapTestRenderer* none = second.Add(NewRenderer(0xFFFF, 0xFFFF));
    LightmapTestRenderer* reserved = second.Add(NewRenderer(0xFFFE, 2));
    LogCapture log;
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);

    // The shift is the number of lightmaps held before the append: 0 + 5 = 5 and 1 + 5 = 6. Using
    // the count after the append, 7, would point past the end of the list.
    EXPECT_EQ(StaticIndex(*a), 5);
    EXPECT_EQ(StaticIndex(*b), 6);
    EXPECT_EQ(DynamicIndex(*b), 0xFFFE);
    // 0xFFFF and 0xFFFE are markers and not positions, so no shift may be added to them.
    EXPECT_EQ(StaticIndex(*none), 0xFFFF);
    EXPECT_EQ(DynamicIndex(*none), 0xFFFF);
    EXPECT_EQ(StaticIndex(*reserved), 0xFFFE);
    // No atlases are held, so realtime indices keep their values.
    EXPECT_EQ(DynamicIndex(*reserved), 2);
    EXPECT_EQ(StaticIndex(*old), 1);
    ASSERT_EQ(active->GetLightmaps().size(), 7u);
    // New entries go behind the held ones in their own order, which is what makes the shifted
    // indices point at the right textures.
    EXPECT_EQ(active->GetLightmaps()[5].m_Lightmap, second.manager->GetLightmaps()[0].m_Lightmap);
    ExpectRanges(active->GetSceneLightmapRanges(), {{1, 0, 5}, {2, 5, 2}});
    EXPECT_EQ(active->GetLightmapData().GetBakedCount(), 7);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(LightmapSettingsTest, AdditiveLoadAppendsTheGISystemsAndMovesRealtimeIndices)
{
    LightmapSettings* active = NewSceneManager(1);
    EnlightenSceneMapping& held = active->GetEnlightenSceneMapping();
    // Systems and atlases get different counts, 5 and 2, so that the test can tell which of the
    // two moves a realtime index.
    held.m_Systems.resize_initialized(5, EnlightenSystemInformation());
    held.m_SystemAtlases.resize_initialized(2, EnlightenSystemAtlasInformation());
    MakeActive(*active);
    LoadedScene first(active);
    LightmapSettings::OnSceneLoaded(1, first.queue, kLightmapLoadSingle);

    LoadedScene second(NewSceneManager(2));
    second.manager->GetEnlightenSceneMapping().m_Systems.resize_initialized(3, EnlightenSystemInformation());
    second.manager->GetEnlightenSceneMapping().m_SystemAtlases.resize_initialized(1, EnlightenSystemAtlasInformation());
    LightmapTestRenderer* renderer = second.Add(NewRenderer(0xFFFF, 0));
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);

    // Realtime indices count atlases: 0 + 2 held atlases = 2. The scene ranges below count
    // systems, which is why scene 2 starts at 5 there.
    EXPECT_EQ(DynamicIndex(*renderer), 2);
    EXPECT_EQ(StaticIndex(*renderer), 0xFFFF);
    ExpectRanges(held.m_SceneSystemRanges, {{1, 0, 5}, {2, 5, 3}});
    EXPECT_EQ(held.m_Systems.size(), 8u);
    // Neither scene has lightmaps, so no lightmap range is recorded even though both have system
    // ranges.
    EXPECT_TRUE(active->GetSceneLightmapRanges().empty());
}

TEST_F(LightmapSettingsTest, DifferentLightmapsModeWarnsAndKeepsTheActiveOne)
{
    LightmapSettings* active = NewSceneManager(1);
    active->SetLightmaps(Lightmaps(1));
    MakeActive(*active);
    LoadedScene second(NewSceneManager(2));
    second.manager->SetLightmaps(Lightmaps(1));
    // The active manager keeps the default mode 1, so 0 makes the two differ.
    second.manager->SetLightmapsMode(0);
    LogCapture log;
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "The loaded level has a different lightmaps mode than the current one. Current: "
                                 "Directional. Loaded: Non-Directional. Will use: Directional.");
    EXPECT_EQ(active->GetLightmapsMode(), 1);
    // The difference leads to a warning only: the new lightmap is still appended, 1 + 1 = 2.
    EXPECT_EQ(active->GetLightmaps().size(), 2u);
}

// Lightmaps that would pass the limit are refused before any renderer moves: the new scene's renderers
// lose their static lightmap instead of pointing past the list or at the other scenes' lightmaps.
TEST_F(LightmapSettingsTest, RefusedLightmapsLeaveTheNewRenderersWithoutLightmap)
{
    LightmapSettings* active = NewSceneManager(1);
    active->SetLightmaps(Lightmaps(65531, false));
    MakeActive(*active);
    LoadedScene second(NewSceneManager(2));
    second.manager->SetLightmaps(Lightmaps(3, false));
    second.manager->GetEnlightenSceneMapping().m_Systems.resize_initialized(1, EnlightenSystemInformation());
    // One atlas held by the active manager gives the realtime indices a shift of 1, separate from
    // the refused lightmaps.
    active->GetEnlightenSceneMapping().m_SystemAtlases.resize_initialized(1, EnlightenSystemAtlasInformation());
    LightmapTestRenderer* renderer = second.Add(NewRenderer(2, 0));
    LightmapTestRenderer* unlit = second.Add(NewRenderer(0xFFFE, 0xFFFF));
    LogCapture log;
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);
    // 65531 + 3 would pass the limit, so the static index is cleared. The realtime index below
    // still moves, 0 + 1 = 1, because the refusal concerns the lightmap list alone.
    EXPECT_EQ(StaticIndex(*renderer), 0xFFFF);
    EXPECT_EQ(DynamicIndex(*renderer), 1);
    // The reserved value stays what it was and is not turned into 0xFFFF; only indices that name a
    // lightmap are cleared.
    EXPECT_EQ(StaticIndex(*unlit), 0xFFFE);
    EXPECT_EQ(DynamicIndex(*unlit), 0xFFFF);
    EXPECT_EQ(active->GetLightmaps().size(), 65531u);
    EXPECT_EQ(log.Messages().size(), 1u);
}

LightProbes* LightmapSettingsTest::NewProbes(int positions)
{
    LightProbes* probes = Produce<LightProbes>();
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> coefficients(kMemTempAlloc);
    dynamic_array<LightProbeOcclusion> occlusion(kMemTempAlloc);
    // Position, coefficients and occlusion grow together, so the three arrays always hold one
    // element per probe.
    for (int i = 0; i < positions; ++i)
    {
        data.m_Positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
        coefficients.push_back(SphericalHarmonicsL2());
        occlusion.push_back(LightProbeOcclusion());
    }
    // An ASSERT macro cannot be used here, because it returns without a value and this function
    // returns a pointer.
    EXPECT_TRUE(probes->SetBakedData(data, coefficients, occlusion));
    return probes;
}

TEST_F(LightmapSettingsTest, ProbeQueriesResolveTheReference)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    EXPECT_EQ(settings->GetLightProbes(), nullptr);
    EXPECT_FALSE(settings->HasLightProbes());
    // A reference to something that is not light probes answers as none.
    settings->SetLightProbesReference(PPtr<Object>(Produce<LightmapTestTexture>()));
    EXPECT_EQ(settings->GetLightProbes(), nullptr);
    LightProbes* probes = NewProbes(2);
    settings->SetLightProbesReference(PPtr<Object>(probes));
    EXPECT_EQ(settings->GetLightProbes(), probes);
    EXPECT_TRUE(settings->HasLightProbes());
    // NewProbes builds no cells, so having probes and having tetrahedra are two separate answers.
    EXPECT_FALSE(settings->HasLightProbeTetrahedra());
    // The reference resolves to a live object, yet without positions it counts as having no
    // probes.
    settings->SetLightProbesReference(PPtr<Object>(NewProbes(0)));
    EXPECT_FALSE(settings->HasLightProbes());
}

// A scene baked with probes but without lightmaps or GI systems still hands its probes to the active
// manager; probes without a position do not replace the held ones.
TEST_F(LightmapSettingsTest, ProbesOnlySceneHandsItsProbesOver)
{
    LightmapSettings* active = LoadFirstScene(1);
    // Three held probes against one in the last scene: the later scene wins by having any position
    // at all, not by having more of them.
    LightProbes* held = NewProbes(3);
    active->SetLightProbesReference(PPtr<Object>(held));
    LoadedScene empty(NewSceneManager(2));
    empty.manager->SetLightProbesReference(PPtr<Object>(NewProbes(0)));
    LightmapSettings::OnSceneLoaded(2, empty.queue, kLightmapLoadAdditive);
    EXPECT_EQ(active->GetLightProbes(), held);

    LoadedScene probesOnly(NewSceneManager(3));
    LightProbes* probes = NewProbes(1);
    probesOnly.manager->SetLightProbesReference(PPtr<Object>(probes));
    // A different load mode from the first call, which must hand the probes over in the same way.
    LightmapSettings::OnSceneLoaded(3, probesOnly.queue, kLightmapLoadAdditiveWithoutLoading);
    EXPECT_EQ(active->GetLightProbes(), probes);
    EXPECT_EQ(active->GetLightmaps().size(), 1u);
    // Neither additive scene brought lightmaps, so scene 1 remains the only one with a range.
    ExpectRanges(active->GetSceneLightmapRanges(), {{1, 0, 1}});
}

// Removing scene 1 takes out entries 0 to 4. The range of scene 2 moves from 5 to 0, and indices
// from 5 upwards drop by 5.
TEST_F(LightmapSettingsTest, UnloadingTheFirstSceneMovesTheLaterOnesBack)
{
    LightmapSettings* active = LoadFirstScene(5);
    LoadedScene second(NewSceneManager(2));
    second.manager->SetLightmaps(Lightmaps(2));
    LightmapTestRenderer* a = second.Add(NewRenderer(0));
    LightmapTestRenderer* b = second.Add(NewRenderer(1));
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);
    ExpectRanges(active->GetSceneLightmapRanges(), {{1, 0, 5}, {2, 5, 2}});
    // Copied before the unload, because the entry changes its place when the list shrinks.
    const PPtr<Object> secondFirstLightmap = active->GetLightmaps()[5].m_Lightmap;
    // What is left of the first scene (a renderer kept alive elsewhere) and a persistent asset renderer.
    LightmapTestRenderer* below = NewRenderer(4);
    LightmapTestRenderer* reserved = NewRenderer(0xFFFE);
    // Index 6 lies in the part that moves and would become 1; being persistent is what keeps this
    // renderer out of the shift.
    LightmapTestRenderer* asset = NewRenderer(6);
    asset->SetIsPersistent(true);

    LightmapSettings::OnSceneUnloaded(1);

    ExpectRanges(active->GetSceneLightmapRanges(), {{2, 0, 2}});
    ASSERT_EQ(active->GetLightmaps().size(), 2u);
    EXPECT_EQ(active->GetLightmaps()[0].m_Lightmap, secondFirstLightmap);
    EXPECT_EQ(StaticIndex(*a), 0);
    EXPECT_EQ(StaticIndex(*b), 1);
    // Index 4 is below the threshold of 5. Subtracting there would give a negative position.
    EXPECT_EQ(StaticIndex(*below), 4);
    EXPECT_EQ(StaticIndex(*reserved), 0xFFFE);
    EXPECT_EQ(StaticIndex(*asset), 6);
    EXPECT_EQ(active->GetLightmapData().GetBakedCount(), 2);
    asset->SetIsPersistent(false);
}

TEST_F(LightmapSettingsTest, UnloadingTheLastSceneMovesNoRenderer)
{
    LightmapSettings* active = LoadFirstScene(5);
    LoadedScene second(NewSceneManager(2));
    second.manager->SetLightmaps(Lightmaps(2));
    LightmapTestRenderer* a = second.Add(NewRenderer(0));
    LightmapSettings::OnSceneLoaded(2, second.queue, kLightmapLoadAdditive);
    LightmapTestRenderer* kept = NewRenderer(3);

    // Called directly to look at the returned shift. This already takes the lightmaps of scene 2
    // away, so the unload call further down finds nothing left and must leave the same state.
    const LightmapIndexShift shift = active->RemoveLightmapsOfScene(2);
    EXPECT_FALSE(shift.MovesAnything());
    EXPECT_EQ(shift.threshold, -1);
    // Unknown scenes move nothing either.
    EXPECT_FALSE(active->RemoveLightmapsOfScene(9).MovesAnything());
    LightmapSettings::OnSceneUnloaded(2);
    ExpectRanges(active->GetSceneLightmapRanges(), {{1, 0, 5}});
    // No entries follow the removed ones, so nothing is shifted, not even the removed scene's own
    // renderer, which keeps index 5 although the list now ends at 4.
    EXPECT_EQ(StaticIndex(*a), 5);
    EXPECT_EQ(StaticIndex(*kept), 3);
}

TEST_F(LightmapSettingsTest, UnloadingASceneWithGISystemsMovesRealtimeIndices)
{
    LightmapSettings* active = NewSceneManager(1);
    EnlightenSceneMapping& mapping = active->GetEnlightenSceneMapping();
    for (int i = 0; i < 3; ++i)
    {
        EnlightenSystemInformation system;
        // System i uses atlas i and atlas i starts at system i, so the single system of scene 1
        // takes one atlas with it.
        system.atlasIndex = i;
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = i;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    // The ranges are written by hand and not produced by loads: scene 1 has one system, and scene
    // 2 has the two from index 1 on.
    SceneRange first;
    first.sceneHandle = 1;
    first.count = 1;
    SceneRange second;
    second.sceneHandle = 2;
    second.firstIndex = 1;
    second.count = 2;
    mapping.m_SceneSystemRanges.push_back(first);
    mapping.m_SceneSystemRanges.push_back(second);
    MakeActive(*active);
    LightmapTestRenderer* later = NewRenderer(0xFFFF, 2);
    LightmapTestRenderer* removed = NewRenderer(0xFFFF, 0);

    LightmapSettings::OnSceneUnloaded(1);
    // One atlas was removed in front of it, so 2 becomes 1.
    EXPECT_EQ(DynamicIndex(*later), 1);
    // A renderer of the unloaded scene itself is below the threshold and left as it was.
    EXPECT_EQ(DynamicIndex(*removed), 0);
    ExpectRanges(mapping.m_SceneSystemRanges, {{2, 0, 2}});
}

// The new manager takes over the content of the previous one and does not merge it: its own single
// lightmap is gone afterwards, which leaves 3 entries and not 4.
TEST_F(LightmapSettingsTest, ActiveSceneChangeHandsEverythingOver)
{
    LightmapSettings* previous = NewSceneManager(1);
    previous->SetLightmaps(Lightmaps(3));
    previous->SetLightProbesReference(PPtr<Object>(int32_t(30)));
    previous->GetEnlightenSceneMapping().m_Systems.resize_initialized(2, EnlightenSystemInformation());
    EnlightenRendererInformation renderer;
    renderer.renderer = PPtr<Object>(int32_t(32));
    previous->GetEnlightenSceneMapping().m_Renderers.push_back(renderer);
    // The entry was added straight to the array, so the lookup by renderer identifier has to be
    // rebuilt before it can find it.
    previous->GetEnlightenSceneMapping().RebuildRendererLookup();
    MakeActive(*previous);
    LoadedScene first(previous);
    LightmapSettings::OnSceneLoaded(1, first.queue, kLightmapLoadSingle);
    // Each triple is lightmap, directional and shadow mask, so the mask of the second entry is 6.
    // These identifiers live in the snapshot and not in the stored lightmap list, so the handover
    // has to carry them separately.
    const LightmapTextureIDs realtime[2] = {{1, 2, 3}, {4, 5, 6}};
    previous->SetRealtimeLightmapTextureIDs(realtime, 2);
    LightmapSettings* next = NewSceneManager(2);
    next->SetLightmaps(Lightmaps(1));

    LightmapSettings::OnActiveSceneChanged(1, 2);

    ASSERT_EQ(next->GetLightmaps().size(), 3u);
    EXPECT_EQ(next->GetLightmaps()[2].m_Lightmap, previous->GetLightmaps()[2].m_Lightmap);
    EXPECT_EQ(next->GetLightProbesReference().GetInstanceID(), 30);
    // Ranges keep naming the scene that brought the lightmaps. Scene 1 still owns them although
    // the manager of scene 2 now holds them, so a later unload of scene 1 can find what to remove.
    ExpectRanges(next->GetSceneLightmapRanges(), {{1, 0, 3}});
    ExpectRanges(next->GetEnlightenSceneMapping().m_SceneSystemRanges, {{1, 0, 2}});
    EXPECT_EQ(next->GetEnlightenSceneMapping().FindRendererIndex(32), 0);
    const SharedLightmapData& data = next->GetLightmapData();
    EXPECT_EQ(data.GetBakedCount(), 3);
    EXPECT_EQ(data.GetBakedTable()[2].lightmap, previous->GetLightmaps()[2].m_Lightmap.GetInstanceID());
    ASSERT_EQ(data.GetRealtimeCount(), 2);
    EXPECT_EQ(data.GetRealtimeTable()[1].shadowMask, 6);

    // Without a previous scene, or with a scene whose manager is unknown, nothing moves.
    LightmapSettings* third = NewSceneManager(3);
    LightmapSettings::OnActiveSceneChanged(0, 3);
    LightmapSettings::OnActiveSceneChanged(8, 3);
    EXPECT_TRUE(third->GetLightmaps().empty());
}

TEST_F(LightmapSettingsTest, SceneCallbacksRunThroughTheGlobalRegistry)
{
    // The registry reaches the settings only through these callbacks, so they must be registered
    // before the first invoke.
    RegisterLightmapSettingsSceneCallbacks();
    LightmapSettings* active = LoadFirstScene(2);
    GetGlobalCallbackRegistry().sceneUnloading.Invoke(1);
    EXPECT_TRUE(active->GetLightmaps().empty());
    LightmapSettings* next = NewSceneManager(2);
    // The unload has just emptied the manager, so it gets a lightmap again to give the scene
    // change something to hand over.
    active->SetLightmaps(Lightmaps(1));
    GetGlobalCallbackRegistry().activeSceneChanged.Invoke(1, 2);
    EXPECT_EQ(next->GetLightmaps().size(), 1u);
    // The registry is global and outlives the test; callbacks left in it would run during later
    // tests. The zero counts below also rely on nobody else being registered.
    UnregisterLightmapSettingsSceneCallbacks();
    EXPECT_EQ(GetGlobalCallbackRegistry().sceneUnloading.GetNumRegistered(), 0u);
    EXPECT_EQ(GetGlobalCallbackRegistry().activeSceneChanged.GetNumRegistered(), 0u);
}
