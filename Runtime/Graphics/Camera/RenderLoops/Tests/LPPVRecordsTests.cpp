// The proxy-volume record list, the record lookup and the renderer's volume index, over a fresh
// object registry with game objects, the lightmap settings and the graphics settings.
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVHooks.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVRendererIndex.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Which test game objects carry a proxy-volume component, and its index.
std::map<const GameObject*, int16_t> s_Volumes;
// Kept at file level so that the hook function TestDeviceSupported can read it. SetUp puts it back
// to false and SetUpScene sets it, so a test that skips SetUpScene runs with an unsupported
// device.
bool s_DeviceSupported = false;

// Writes outIndex only on a hit; on a miss the caller's value stays as it was, so the return value
// has to be looked at first.
bool TestFindVolumeIndex(const GameObject& gameObject, int16_t* outIndex)
{
    const auto it = s_Volumes.find(&gameObject);
    if (it == s_Volumes.end())
        return false;
    *outIndex = it->second;
    return true;
}

bool TestDeviceSupported()
{
    return s_DeviceSupported;
}

// Texel size 0.25 and local space 0 differ on purpose from the default record's 1 and 1, so a test
// can tell from these fields alone which of the two records it was given.
LPPVRecord RecordWithTexture(int32_t texture)
{
    LPPVRecord record;
    record.texture = texture;
    record.texelSize = 0.25f;
    record.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    record.localSpace = 0;
    return record;
}
} // namespace

// Holds the global state the tests change: the object registry, the volume hooks, two manager
// slots and the active graphics tier. SetUp saves the hooks and the tier, and TearDown puts them
// back, so each test starts from the same state.
class LPPVRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the class registrations below, and each object a test produces,
        // belong to this fresh registry.
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterLightProbesClass();
        RegisterGameManagerClasses();
        RegisterLightmapSettingsClass();
        RegisterGraphicsSettingsClass();
        // Runs once all the classes above are registered, so that each of them gets an index
        // before a test produces an object.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        s_Volumes.clear();
        s_DeviceSupported = false;
        LPPVHooks hooks;
        hooks.isDeviceSupported = &TestDeviceSupported;
        hooks.findVolumeIndex = &TestFindVolumeIndex;
        // SetLPPVHooks returns the hooks it replaces. They are kept so that TearDown can put them
        // back even after a test has installed hooks of its own.
        m_PreviousHooks = SetLPPVHooks(hooks);
        m_PreviousTier = GetGraphicsCaps().activeTier;
    }
    void TearDown() override
    {
        GetGraphicsCaps().activeTier = m_PreviousTier;
        // The slots point at objects produced within the scope, so they are emptied before the
        // scope is deleted and no later reader finds a pointer from a finished test.
        SetManagerInTable(kLightmapSettingsSlot, nullptr);
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        SetLPPVHooks(m_PreviousHooks);
        // The keys are addresses of game objects. An entry left behind could match a new object
        // that happens to get the same address in a later test.
        s_Volumes.clear();
        delete m_Scope;
    }

    // The cast is unchecked. It holds because the type record passed in is T's own, which also
    // means that T has to be among the classes registered in SetUp.
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Light probes at `count` positions.
    static LightProbes* NewProbes(int count)
    {
        // The three arrays grow together, one entry per probe, so their lengths agree when
        // SetBakedData takes them. A count of 0 is valid and gives a registered object with no
        // probes, which SetUpScene uses for a scene without probes.
        LightProbes* probes = Produce<LightProbes>();
        LightProbeData data;
        dynamic_array<SphericalHarmonicsL2> coefficients(kMemTempAlloc);
        dynamic_array<LightProbeOcclusion> occlusion(kMemTempAlloc);
        for (int i = 0; i < count; ++i)
        {
            data.m_Positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
            coefficients.push_back(SphericalHarmonicsL2());
            occlusion.push_back(LightProbeOcclusion());
        }
        EXPECT_TRUE(probes->SetBakedData(data, coefficients, occlusion));
        return probes;
    }
    // The three conditions of active volumes, each as asked; the tier in use is 1.
    static void SetUpScene(bool probes, bool deviceSupported, bool tierEnables)
    {
        // Can be called several times in one test: each call produces new managers and replaces
        // the ones in the slots.
        LightmapSettings* lightmaps = Produce<LightmapSettings>();
        lightmaps->SetLightProbesReference(PPtr<Object>(NewProbes(probes ? 2 : 0)));
        SetManagerInTable(kLightmapSettingsSlot, lightmaps);
        GraphicsSettings* graphics = Produce<GraphicsSettings>();
        // Only tier 1 follows the argument; the other tiers stay enabled. With tierEnables false,
        // code that read any tier but the active one would see true and fail the test.
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
            graphics->m_TierSettings[tier].enableLPPV = tier != 1 || tierEnables;
        SetManagerInTable(kGraphicsSettingsSlot, graphics);
        GetGraphicsCaps().activeTier = 1;
        s_DeviceSupported = deviceSupported;
    }
    static GameObject* NewGameObject()
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetDefaultValues();
        return gameObject;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    LPPVHooks m_PreviousHooks;
    int32_t m_PreviousTier = 0;
};

TEST_F(LPPVRecordsTest, DefaultRecordIsAnInfiniteVolumeRoundTheOrigin)
{
    const LPPVRecord record = LPPVRecord::Default();
    EXPECT_FLOAT_EQ(record.texelSize, 1.0f);
    EXPECT_EQ(record.bounds.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(record.bounds.GetExtent(), Vector3f(kInfinity, kInfinity, kInfinity));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record.worldToObject.m_Data[i], Matrix4x4f::identity.m_Data[i]);
    EXPECT_EQ(record.localSpace, 1);
}

// -1 asks for the default record; an index past the copied records (a node flattened against a
// longer list) gets it too instead of reading past the end.
TEST_F(LPPVRecordsTest, RecordLookupGivesTheDefaultOutsideTheList)
{
    LPPVRecordList list;
    list.Add(RecordWithTexture(11));
    list.Add(RecordWithTexture(12));
    const struct
    {
        int index;
        bool found;
        int32_t texture;
    } cases[] = {{0, true, 11},
                 {1, true, 12},
                 {-1, false, LPPVRecord::Default().texture},
                 {2, false, LPPVRecord::Default().texture},
                 {0x7FFF, false, LPPVRecord::Default().texture},
                 {-2, false, LPPVRecord::Default().texture}};
    for (const auto& c : cases)
    {
        // Starts with values that differ from the default record, so a failed lookup that left the
        // output untouched would show up as texel size 0.25 instead of 1.
        LPPVRecord out = RecordWithTexture(99);
        EXPECT_EQ(GetLPPVRecord(list, c.index, out), c.found) << c.index;
        EXPECT_EQ(out.texture, c.texture) << c.index;
        EXPECT_FLOAT_EQ(out.texelSize, c.found ? 0.25f : 1.0f) << c.index;
        EXPECT_EQ(out.localSpace, c.found ? 0 : 1) << c.index;
    }
}

TEST_F(LPPVRecordsTest, CopyTakesRecordsAndFlagAndGrowsTheCapacity)
{
    LPPVRecordList source;
    for (int i = 0; i < 5; ++i)
        source.Add(RecordWithTexture(20 + i));
    source.SetActive(true);
    LPPVRecordList copy;
    // The label given here belongs to the copy: it is checked again after CopyFrom, which takes
    // over the records and the flag but must leave the allocator label alone.
    copy.Init(kMemTempAlloc);
    EXPECT_EQ(copy.GetMemoryLabel(), kMemTempAlloc);
    EXPECT_EQ(copy.Size(), 0u);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Size(), 5u);
    EXPECT_GE(copy.Capacity(), 5u);
    EXPECT_TRUE(copy.IsActive());
    EXPECT_EQ(copy[4].texture, 24);
    EXPECT_EQ(copy.GetMemoryLabel(), kMemTempAlloc);

    // A shorter source keeps the capacity.
    LPPVRecordList shorter;
    // This list is never set active, so the second copy also has to turn the flag from true back
    // to false. The size drops from 5 to 1 while the storage already allocated is kept.
    shorter.Add(RecordWithTexture(30));
    const size_t capacity = copy.Capacity();
    copy.CopyFrom(shorter);
    EXPECT_EQ(copy.Size(), 1u);
    EXPECT_EQ(copy.Capacity(), capacity);
    EXPECT_FALSE(copy.IsActive());
    EXPECT_EQ(copy[0].texture, 30);
}

TEST_F(LPPVRecordsTest, ResetEmptiesAndWorksOutWhetherVolumesAreActive)
{
    // One row has all three conditions met and each of the others drops exactly one, so every
    // condition is shown to switch the volumes off by itself.
    const struct
    {
        bool probes;
        bool device;
        bool tier;
        bool active;
    } cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const auto& c : cases)
    {
        SetUpScene(c.probes, c.device, c.tier);
        LPPVRecordList list;
        list.Add(RecordWithTexture(1));
        // Starts from the opposite of the expected answer, so the check passes only if Reset works
        // the flag out anew instead of keeping it.
        list.SetActive(!c.active);
        list.Reset();
        EXPECT_EQ(list.Size(), 0u);
        EXPECT_EQ(list.IsActive(), c.active) << c.probes << c.device << c.tier;
    }

    // Without the scene's managers, or without the lighting side's answer, nothing is active.
    SetManagerInTable(kLightmapSettingsSlot, nullptr);
    // With both slots null, Reset has to treat a missing manager as a condition not met. The
    // device flag is still true from the last row, so it is not what makes the list inactive.
    SetManagerInTable(kGraphicsSettingsSlot, nullptr);
    LPPVRecordList list;
    list.SetActive(true);
    list.Reset();
    EXPECT_FALSE(list.IsActive());
    SetUpScene(true, true, true);
    // The line above meets all three conditions, so only the empty hooks can make the answer
    // false. TearDown restores the saved hooks, so the change does not reach other tests.
    SetLPPVHooks(LPPVHooks());
    list.Reset();
    EXPECT_FALSE(list.IsActive());
}

TEST_F(LPPVRecordsTest, RendererIndexComesFromItsOwnObjectThenTheOverride)
{
    GameObject* withVolume = NewGameObject();
    GameObject* without = NewGameObject();
    GameObject* overrideObject = NewGameObject();
    s_Volumes[withVolume] = 3;
    s_Volumes[overrideObject] = 5;
    const int32_t overrideID = overrideObject->GetInstanceID();
    // A registered object of another class: the ID resolves, but not to a game object, so the
    // override has to be rejected by type.
    const int32_t notAGameObject = NewProbes(0)->GetInstanceID();
    // An ID that none of the objects made here is expected to have, for the case where the
    // override resolves to nothing.
    const int32_t unregistered = 987654;

    LPPVRecordList active;
    active.SetActive(true);
    LPPVRecordList inactive;

    // The result names its source: 3 is the renderer's own object, 5 the override and -1 neither.
    // Kinds 1 and 10 ask the own object first, while kind 11 skips it even though it has a volume,
    // so without an override it ends at -1. Inactive volumes or a usage other than 2 give -1
    // before either object counts.
    const struct
    {
        const char* name;
        const LPPVRecordList* volumes;
        int usage;
        int kind;
        const GameObject* own;
        int32_t overrideID;
        int index;
    } cases[] = {
        {"own volume", &active, 2, 1, withVolume, overrideID, 3},
        {"own volume, kind 10", &active, 2, 10, withVolume, overrideID, 3},
        {"volumes inactive", &inactive, 2, 1, withVolume, overrideID, -1},
        {"blending probes", &active, 1, 1, withVolume, overrideID, -1},
        {"probes off", &active, 0, 1, withVolume, overrideID, -1},
        {"usage 3", &active, 3, 1, withVolume, overrideID, -1},
        {"own object without one", &active, 2, 1, without, overrideID, 5},
        {"not a component", &active, 2, 11, withVolume, overrideID, 5},
        {"no override", &active, 2, 11, withVolume, 0, -1},
        {"override not a game object", &active, 2, 1, without, notAGameObject, -1},
        {"override not registered", &active, 2, 1, without, unregistered, -1},
        {"no game object", &active, 2, 1, nullptr, overrideID, 5},
    };
    for (const auto& c : cases)
    {
        LPPVRendererInput renderer;
        renderer.lightProbeUsage = c.usage;
        renderer.rendererKind = c.kind;
        renderer.gameObject = c.own;
        renderer.lightProbeVolumeOverride = c.overrideID;
        EXPECT_EQ(GetRendererLPPVIndex(*c.volumes, renderer), c.index) << c.name;
    }

    // The component's 16-bit index is sign-extended.
    s_Volumes[withVolume] = int16_t(-2);
    LPPVRendererInput renderer;
    renderer.lightProbeUsage = 2;
    renderer.rendererKind = 1;
    renderer.gameObject = withVolume;
    EXPECT_EQ(GetRendererLPPVIndex(active, renderer), -2);
}
