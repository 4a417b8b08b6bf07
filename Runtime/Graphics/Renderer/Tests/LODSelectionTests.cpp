// LOD selection: group records, per-camera masks and fades by distance, cross-fades by distance,
// animated and SpeedTree style, renderer fade values, camera state lifetime and growth.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"
#include "Runtime/Graphics/Renderer/Tests/RendererTestSupport.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// The object the last logged message named.
int32_t s_LoggedInstanceID = 0;
// The captured messages are compared as text only, so this handler keeps the instance ID of the
// record as well. It has to be registered and unregistered around the call under test.
void RecordInstanceID(const LogRecord& record, LogType, bool)
{
    s_LoggedInstanceID = record.instanceID;
}

// The group of the examples: size 4, LOD 0 down to 0.5 of the screen, LOD 1 down to 0.1.
void MakeTwoLODGroup(LODGroupDescription& group, int32_t fadeMode = kLODFadeModeNone, bool animated = false)
{
    // A LOD's switch value is size / height: 4 / 0.5 = 8 for LOD 0 and 4 / 0.1 = 40 for LOD 1.
    // Most expectations below compare a camera's distance value with these two numbers.
    group.instanceID = 1234;
    group.size = 4.0f;
    group.fadeMode = fadeMode;
    group.animateCrossFading = animated;
    group.lodCount = 2;
    group.lods[0].screenRelativeHeight = 0.5f;
    group.lods[1].screenRelativeHeight = 0.1f;
    group.lods[0].renderers.push_back(10);
    group.lods[1].renderers.push_back(11);
}

// Puts the camera on the z axis at the given distance from the origin, where a group without a
// reference point of its own lies. With 60 degrees and a bias of 1 the distance value is 1.1547 ×
// distance, so 5 gives 5.77 and 30 gives 34.6.
CameraLODParameters PerspectiveAt(float distance)
{
    CameraLODParameters parameters;
    parameters.fieldOfView = 60.0f;
    parameters.cameraPosition = Vector3f(0.0f, 0.0f, -distance);
    return parameters;
}

// An orthographic camera's distance value is 2 × size / bias wherever it is.
CameraLODParameters OrthographicWithValue(float distanceValue)
{
    // Halved because the value is twice the size. This lets a test name the exact distance value
    // it wants, with no tangent in between, as long as the bias is 1.
    CameraLODParameters parameters;
    parameters.orthographic = 1;
    parameters.orthographicSize = distanceValue * 0.5f;
    return parameters;
}
} // namespace

TEST(LODSelectionTest, GroupRecordHasSwitchValuesFromSizeAndHeights)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    const int32_t index = manager.AddGroup(group);
    EXPECT_EQ(index, 1) << "group 0 is the dummy of renderers in no group";
    // AddGroup writes the index back into the description, which is how a group later finds its
    // record.
    EXPECT_EQ(group.managerIndex, 1);
    const LODGroupRecord& record = manager.GetRecord(index);
    EXPECT_FLOAT_EQ(record.switchValues[0], 8.0f);
    EXPECT_FLOAT_EQ(record.switchValues[1], 40.0f);
    // The last LOD's switch value is also the value beyond which the group is culled.
    EXPECT_FLOAT_EQ(record.cullValue, 40.0f);
    EXPECT_EQ(record.lodCount, 2);
    EXPECT_EQ(record.fadeWords[0], 0u);
    EXPECT_EQ(manager.GetRecord(0).lodCount, 0);
}

TEST(LODSelectionTest, PerspectiveCameraPicksTheLODByDistance)
{
    // 60 degrees, bias 1: the distance value is 2 tan(30°) × distance.
    struct Case
    {
        float distance;
        uint8_t mask;
    } cases[] = {{5.0f, 1}, {30.0f, 2}, {40.0f, 0}};
    // The values are 5.77 (below 8, bit 0), 34.6 (between 8 and 40, bit 1) and 46.2 (beyond 40, no
    // bit). A mask has one bit per LOD, so LOD 1 reads as 2.
    for (const Case& c : cases)
    {
        LODGroupDescription group;
        MakeTwoLODGroup(group);
        LODSelectionManager manager;
        manager.AddGroup(group);
        // The arguments are the camera's ID, its parameters, the time since the last frame and the
        // current time. The results are indexed by group, with the dummy at 0, so one added group
        // gives a count of 2.
        CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(c.distance), 0.02f, 1.0);
        ASSERT_EQ(result.groupCount, 2);
        EXPECT_EQ(result.masks[1], c.mask) << "distance " << c.distance;
        EXPECT_EQ(result.fades[1], 0.0f);
        EXPECT_EQ(result.masks[0], 0);
    }
}

TEST(LODSelectionTest, MaximumLODLevelStartsFurtherDown)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    manager.AddGroup(group);
    manager.SetMaximumLODLevel(1);
    // At 5.77 the distance alone would pick LOD 0, but the search starts at LOD 1.
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.02f, 1.0).masks[1], 2);
    manager.SetMaximumLODLevel(2);
    // The time moves on to 2.0 because a camera's result is reused within a millisecond, and the
    // new level would not show. Level 2 is not below the LOD count of 2, so no LOD is left to
    // pick.
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.02f, 2.0).masks[1], 0) << "past the last LOD";
}

TEST(LODSelectionTest, LODBiasScalesTheDistance)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    manager.AddGroup(group);
    manager.SetLODBias(2.0f);
    // 30 × 1.1547 / 2 = 17.3: LOD 1 still; 10 × 1.1547 / 2 = 5.77: LOD 0.
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(10.0f), 0.0f, 1.0).masks[1], 1);
    // 60 × 1.1547 / 2 = 34.6, still below 40. With a bias of 1 the value would be 69.3 and the
    // group culled.
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(60.0f), 0.0f, 2.0).masks[1], 2);
}

TEST(LODSelectionTest, CrossFadeByDistanceHasAZoneBeforeTheSwitch)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group, kLODFadeModeCrossFade);
    group.lods[0].fadeTransitionWidth = 0.2f;
    LODSelectionManager manager;
    manager.AddGroup(group);
    // 8 - 4 / (0.5 + 0.2 × 0.5) = 1.333.
    const float zone = std::bit_cast<float>(manager.GetRecord(1).fadeWords[0]);
    // The fade word holds the zone's width as the bits of a float. The zone begins at 4 / 0.6 =
    // 6.667 and ends at the switch value 8. The height above LOD 0 counts as 1, so 0.2 of the way
    // from 0.5 to 1 is 0.6.
    EXPECT_NEAR(zone, 4.0f / 3.0f, 1e-5f);
    EXPECT_EQ(manager.GetRecord(1).fadeWords[1], 0u) << "LOD 1 has no width";

    CameraLODResult inside = manager.ComputeCameraLODs(7, OrthographicWithValue(7.0f), 0.02f, 1.0);
    // 7 lies inside the zone from 6.667 to 8, so LOD 0 and LOD 1 are both drawn. The fade is what
    // is left of the zone: (8 - 7) / 1.333 = 0.75.
    EXPECT_EQ(inside.masks[1], 3);
    EXPECT_NEAR(inside.fades[1], 0.75f, 1e-5f);
    CameraLODResult before = manager.ComputeCameraLODs(7, OrthographicWithValue(6.0f), 0.02f, 2.0);
    // 6 is before the zone begins at 6.667, so LOD 0 is drawn alone and there is no fade.
    EXPECT_EQ(before.masks[1], 1);
    EXPECT_EQ(before.fades[1], 0.0f);
}

TEST(LODSelectionTest, AnimatedCrossFadeBlendsOverHalfASecond)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group, kLODFadeModeCrossFade, true);
    LODSelectionManager manager;
    manager.AddGroup(group);
    // Both words have the top bit set, which is the sign bit of a float, so they cannot be
    // mistaken for a positive zone width. No transition width is needed for them.
    EXPECT_EQ(manager.GetRecord(1).fadeWords[0], 0x80000001u);
    EXPECT_EQ(manager.GetRecord(1).fadeWords[1], 0x80000003u);

    // Delta times of 1/8 s: steps of 0.25, exact in binary.
    double now = 1.0;
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.125f, now).masks[1], 1);
    // The group moves to LOD 1: both drawn, the fade falling from 1 by 0.125 / 0.5 per computation.
    now += 0.125;
    CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.125f, now);
    // The computation that notices the switch starts the fade at exactly 1. Steps are taken from
    // the next one on.
    EXPECT_EQ(result.masks[1], 3);
    EXPECT_EQ(result.fades[1], 1.0f);
    for (float fade : {0.75f, 0.5f, 0.25f})
    {
        now += 0.125;
        result = manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.125f, now);
        EXPECT_EQ(result.masks[1], 3);
        EXPECT_EQ(result.fades[1], fade);
    }
    now += 0.125;
    result = manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.125f, now);
    // The fourth step reaches 0, which ends the fade and leaves LOD 1 alone. The fade is back at
    // its resting value of 0.
    EXPECT_EQ(result.masks[1], 2);
    EXPECT_EQ(result.fades[1], 0.0f);

    // Back to LOD 0: the fade rises from 0 and the mask becomes 1 once it reaches 1.
    now += 0.125;
    result = manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.25f, now);
    // The fade belongs to the nearer LOD of the pair in both directions, so it rises now where it
    // fell before. Delta times of 0.25 s give steps of 0.5: 0, 0.5, then 1.
    EXPECT_EQ(result.masks[1], 3);
    EXPECT_EQ(result.fades[1], 0.0f);
    now += 0.125;
    result = manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.25f, now);
    EXPECT_EQ(result.masks[1], 3);
    EXPECT_EQ(result.fades[1], 0.5f);
    now += 0.125;
    result = manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.25f, now);
    EXPECT_EQ(result.masks[1], 1);
}

TEST(LODSelectionTest, AnimatedCrossFadeWithoutTimePassingSwitchesAtOnce)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group, kLODFadeModeCrossFade, true);
    LODSelectionManager manager;
    manager.AddGroup(group);
    // A camera's first computation has no earlier LOD to fade from, so it simply sets the starting
    // LOD.
    manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.0f, 1.0);
    CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.0f, 2.0);
    // With a delta time of 0 each step would be 0 / 0.5 = 0, and a fade once started would keep
    // both LODs drawn for as long as time stood still. The switch is therefore immediate.
    EXPECT_EQ(result.masks[1], 2);
    EXPECT_EQ(result.fades[1], 0.0f);
}

TEST(LODSelectionTest, AnimatedLastLODFadesOutToCulled)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group, kLODFadeModeCrossFade, true);
    LODSelectionManager manager;
    manager.AddGroup(group);
    // Sets LOD 1 as the state to fade from (34.6 is below 40). The next call's 46.2 is beyond the
    // cull value.
    manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.0f, 1.0);
    // Beyond the cull value: the bit past the last LOD joins LOD 1's and the fade falls from 1.
    CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(40.0f), 0.25f, 2.0);
    EXPECT_EQ(result.masks[1], 2 | 4);
    EXPECT_FLOAT_EQ(result.fades[1], 1.0f);
    // One step is 0.25 / 0.5 = 0.5, taken from the delta time. The current time, which jumps by a
    // whole second here, does not drive the fade.
    result = manager.ComputeCameraLODs(7, PerspectiveAt(40.0f), 0.25f, 3.0);
    EXPECT_EQ(result.masks[1], 2 | 4);
    EXPECT_FLOAT_EQ(result.fades[1], 0.5f);
    result = manager.ComputeCameraLODs(7, PerspectiveAt(40.0f), 0.25f, 4.0);
    EXPECT_EQ(result.masks[1], 4) << "faded out: only the culled bit, which no renderer has";
    EXPECT_EQ(result.fades[1], 0.0f);
}

TEST(LODSelectionTest, SpeedTreeLODsFadeAcrossTheirRange)
{
    // Size 4, heights 0.5, 0.25, 0.1: switch values 8, 16 and 40; the first two are instant LODs.
    LODGroupDescription group;
    // The helper fills in two LODs. The lines below add the third and change the second one's
    // height, which has to happen before AddGroup computes the record.
    MakeTwoLODGroup(group, kLODFadeModeSpeedTree);
    group.lodCount = 3;
    group.lods[1].screenRelativeHeight = 0.25f;
    group.lods[2].screenRelativeHeight = 0.1f;
    group.lods[2].fadeTransitionWidth = 0.5f;
    LODSelectionManager manager;
    manager.AddGroup(group);
    const LODGroupRecord& record = manager.GetRecord(1);
    EXPECT_EQ(record.fadeWords[0], 0x80000000u);
    EXPECT_EQ(record.fadeWords[1], 0x80000000u);
    // The last LOD fades by distance: 40 - 4 / (0.1 + 0.5 × (0.25 - 0.1)).
    EXPECT_NEAR(std::bit_cast<float>(record.fadeWords[2]), 40.0f - 4.0f / 0.175f, 1e-4f);

    // The fade is the position within the LOD's own range, which starts at the switch value before
    // it. LOD 0 has none before it and starts at size / 1 = 4, so 6 gives (6 - 4) / (8 - 4) = 0.5.
    // Just one mask bit is set: nothing is blended with a second LOD.
    struct Case
    {
        float c;
        uint8_t mask;
        float fade;
    } cases[] = {{6.0f, 1, (6.0f - 4.0f) / (8.0f - 4.0f)}, {12.0f, 2, (12.0f - 8.0f) / (16.0f - 8.0f)}};
    double now = 1.0;
    for (const Case& c : cases)
    {
        CameraLODResult result = manager.ComputeCameraLODs(7, OrthographicWithValue(c.c), 0.0f, now);
        // A whole second per case, so that the second case is computed and not served from the
        // first one's result.
        now += 1.0;
        EXPECT_EQ(result.masks[1], c.mask) << c.c;
        EXPECT_NEAR(result.fades[1], c.fade, 1e-6f) << c.c;
    }
}

TEST(LODSelectionTest, GroupOfZeroSizeGetsNoFadeWords)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group, kLODFadeModeCrossFade, true);
    // Even with animated cross-fading, which otherwise marks both LODs, a group without size gets
    // no fade at all.
    group.size = 0.0f;
    LODSelectionManager manager;
    manager.AddGroup(group);
    EXPECT_EQ(manager.GetRecord(1).fadeWords[0], 0u);
    EXPECT_EQ(manager.GetRecord(1).fadeWords[1], 0u);
}

TEST(LODSelectionTest, ForcedMaskOverridesTheDistance)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    manager.AddGroup(group);
    // The record is changed in place, after AddGroup. A value of 5.77 would pick LOD 0 (mask 1),
    // so a mask of 2 can only come from the forced one.
    manager.GetRecord(1).forcedMask = 2;
    CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.0f, 1.0);
    EXPECT_EQ(result.masks[1], 2);
    EXPECT_EQ(result.fades[1], 0.0f);
}

// Fading to culled uses the bit after the last LOD, and an 8-bit mask has none after bit 7.
// AddGroup says so when LOD 7 has renderers to fade, and leaves that LOD without a zone.
TEST(LODSelectionTest, EighthLODWithRenderersCannotFadeToCulled)
{
    LODGroupDescription group;
    group.instanceID = 4321;
    group.size = 1.0f;
    group.fadeMode = kLODFadeModeCrossFade;
    group.lodCount = 8;
    for (int i = 0; i < 8; ++i)
    {
        // Each height is half the one before, 0.5 down to 0.5 / 128, so with size 1 the switch
        // values double from 2 to 256.
        group.lods[i].screenRelativeHeight = 0.5f / float(1 << i);
        group.lods[i].fadeTransitionWidth = 0.3f;
    }
    group.lods[7].renderers.push_back(99);
    LODSelectionManager manager;
    {
        GfxLogCapture log;
        // Registered for this one call, so the recorded ID is that of the group's own message.
        GetLogHandlerCallbacks().Register(&RecordInstanceID);
        manager.AddGroup(group);
        GetLogHandlerCallbacks().Unregister(&RecordInstanceID);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Cross-fading from LOD7 to Culled is disabled.");
        EXPECT_EQ(s_LoggedInstanceID, 4321);
    }
    // LOD 6 is unaffected: it still has LOD 7 to fade to.
    EXPECT_NE(manager.GetRecord(1).fadeWords[6], 0u);
    EXPECT_EQ(manager.GetRecord(1).fadeWords[7], 0u) << "no zone after LOD 7";
    {
        GfxLogCapture log;
        // Marked twice, updated once: the second mark must not queue the group again, or the
        // message would come twice.
        manager.SetGroupTransformChanged(1);
        manager.SetGroupTransformChanged(1);
        manager.UpdateChangedGroups();
        EXPECT_EQ(log.Messages().size(), 1u) << "once per update";
    }
    // Animated, the walk still stops at LOD 7: with eight LODs there is no bit to fade out with.
    group.animateCrossFading = true;
    {
        GfxLogCapture log;
        // The manager keeps a pointer to the description, so the flag changed above is picked up
        // when the record is rebuilt. It also means that a description must outlive its place in
        // the manager.
        manager.UpdateGroup(1, Vector3f::zero, 1.0f);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // Switch values 2, 4 ... 256: LOD 7 at 200, culled at 300 at once.
    EXPECT_EQ(manager.ComputeCameraLODs(7, OrthographicWithValue(200.0f), 0.1f, 1.0).masks[1], 0x80);
    CameraLODResult result = manager.ComputeCameraLODs(7, OrthographicWithValue(300.0f), 0.1f, 2.0);
    // Beyond 256 the mask goes straight to 0, although time passes and cross-fading is animated.
    // Compare the two-LOD group, which keeps LOD 1 and bit 2 while it fades out.
    EXPECT_EQ(result.masks[1], 0);
    EXPECT_EQ(result.fades[1], 0.0f);
    // Without renderers in LOD 7 nothing is logged.
    group.lods[7].renderers.clear();
    GfxLogCapture log;
    manager.UpdateGroup(1, Vector3f::zero, 1.0f);
    EXPECT_TRUE(log.Messages().empty());
}

// Turns a group's mask and fade into the value for one renderer. For a pair of LODs the nearer
// gets the fade and the farther 1 minus it, so 0.7 and 0.3 add up to 1. The nearer one's results
// keep clear of 0, 0.5 and 1: 0 becomes 0.001, 0.5 becomes 0.499 and 1 becomes 0.999. A single
// LOD, as in the SpeedTree style, gets the negated fade, which marks it apart from a pair.
TEST(LODSelectionTest, CalculateLODFade)
{
    struct Case
    {
        uint32_t rendererMask;
        uint32_t groupMask;
        float fade;
        float expected;
    } cases[] = {
        {2, 3, 0.7f, 1.0f - 0.7f}, // the farther LOD of the pair
        {1, 3, 0.7f, 0.7f},        {1, 3, 0.5f, 0.499f},    {1, 3, 0.0f, 0.001f},
        {1, 3, 1.0f, 0.999f},      {1, 3, 0.5001f, 0.501f}, {1, 1, 0.3f, -0.3f}, // one LOD: the negated fade
        {1, 1, -0.3f, 0.0f},       {3, 3, 0.7f, 0.0f},                           // the renderer is in both LODs
        {1, 7, 0.7f, 0.0f},                                                      // three bits
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalculateLODFade(c.rendererMask, c.groupMask, c.fade), c.expected)
            << c.rendererMask << " " << c.groupMask << " " << c.fade;
}

TEST(LODSelectionTest, CameraStateIsRecomputedOnlyAfterAMillisecond)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    manager.AddGroup(group);
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.0f, 1.0).masks[1], 1);
    // Half a millisecond later the camera has moved, but the earlier result is returned as it was.
    // Tests that expect a new result must therefore move the time on by more than a millisecond.
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.0f, 1.0005).masks[1], 1) << "shared";
    EXPECT_EQ(manager.ComputeCameraLODs(7, PerspectiveAt(30.0f), 0.0f, 1.002).masks[1], 2);
    // The time is the same as in the call before, yet camera 8 is computed: reuse is decided per
    // camera.
    EXPECT_EQ(manager.ComputeCameraLODs(8, PerspectiveAt(5.0f), 0.0f, 1.002).masks[1], 1) << "a camera of its own";
    EXPECT_EQ(manager.GetCameraStateCount(), 2);
}

TEST(LODSelectionTest, CameraStatesExpireAfterTheCrossFadeDuration)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    LODSelectionManager manager;
    manager.AddGroup(group);
    manager.ComputeCameraLODs(1, PerspectiveAt(5.0f), 0.0f, 10.0);
    manager.ComputeCameraLODs(2, PerspectiveAt(5.0f), 0.0f, 10.3);
    // Camera 1 was last computed at 10.0, exactly 0.5 s ago, and the comparison is strict. At
    // 10.51 its age is 0.51 s and it goes, while camera 2, last computed at 10.3, is 0.21 s old
    // and stays.
    manager.ExpireCameraStates(10.5);
    EXPECT_EQ(manager.GetCameraStateCount(), 2) << "0.5 s is not longer than the duration";
    manager.ExpireCameraStates(10.51);
    EXPECT_EQ(manager.GetCameraStateCount(), 1);
    EXPECT_EQ(manager.FindCameraState(1), nullptr);
    EXPECT_NE(manager.FindCameraState(2), nullptr);
    manager.ComputeCameraLODs(3, PerspectiveAt(5.0f), 0.0f, 10.6);
    // Removing one state must leave the others findable by their ID, whatever places they move to.
    manager.RemoveCameraState(2);
    EXPECT_EQ(manager.GetCameraStateCount(), 1);
    EXPECT_NE(manager.FindCameraState(3), nullptr);
    // Removing a camera that has no state changes nothing.
    manager.RemoveCameraState(42);
    EXPECT_EQ(manager.GetCameraStateCount(), 1);
}

TEST(LODSelectionTest, CameraStatesGrowWithTheGroups)
{
    LODGroupDescription first;
    MakeTwoLODGroup(first);
    LODSelectionManager manager;
    manager.AddGroup(first);
    manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.0f, 1.0);

    // Groups added after the camera's state was made are covered by it.
    LODGroupDescription later[3];
    for (LODGroupDescription& group : later)
    {
        MakeTwoLODGroup(group);
        // The camera at z = -5 is 30 away from this point, a value of 34.6, so these groups show
        // LOD 1 while the first shows LOD 0. No transform is set, so the point is used as it
        // stands.
        group.localReferencePoint = Vector3f(0.0f, 0.0f, 25.0f);
        manager.AddGroup(group);
    }
    // The dummy, the first group and the three later ones. AddGroup itself grows the existing
    // camera states, before anything is computed again.
    ASSERT_EQ(manager.FindCameraState(7)->masks.size(), 5u);
    CameraLODResult result = manager.ComputeCameraLODs(7, PerspectiveAt(5.0f), 0.0f, 2.0);
    ASSERT_EQ(result.groupCount, 5);
    EXPECT_EQ(result.masks[1], 1);
    for (int g = 2; g < 5; ++g)
        EXPECT_EQ(result.masks[g], 2) << "30 away";

    // Removing a group moves the last one into its index, with its camera values.
    manager.RemoveGroup(later[0]);
    // Index 0, the dummy's, means that the description is in no group of the manager.
    EXPECT_EQ(later[0].managerIndex, 0);
    // The last group had index 4 and fills the gap at 2. The one at 3 stays where it is, so an
    // index kept outside the descriptions can go stale on any removal.
    EXPECT_EQ(later[2].managerIndex, 2);
    EXPECT_EQ(manager.GetRecord(2).group, &later[2]);
    EXPECT_EQ(manager.FindCameraState(7)->masks.size(), 4u);
    EXPECT_EQ(manager.FindCameraState(7)->masks[2], 2);
}

TEST(LODSelectionTest, RendererLODMaskListsTheLODsThatDrawIt)
{
    LODGroupDescription group;
    MakeTwoLODGroup(group);
    // Renderer 10 is now listed in both LODs, so its mask is 1 | 2 = 3. Renderer 11 is in LOD 1
    // alone, and 12 is in neither.
    group.lods[1].renderers.push_back(10);
    EXPECT_EQ(GetRendererLODMask(group, 10), 3u);
    EXPECT_EQ(GetRendererLODMask(group, 11), 2u);
    EXPECT_EQ(GetRendererLODMask(group, 12), 0u);
}

TEST(LODSelectionTest, CollectedManagersStartWithThisSystemsOwn)
{
    CreateLODSelectionManager();
    dynamic_array<LODSelectionManager*> list;
    CollectLODSelectionManagers(list, 0);
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0], GetLODSelectionManager());
    // The length of the list is not fixed by the test, but entries after the first must be null.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i], nullptr);
    DestroyLODSelectionManager();
    EXPECT_EQ(GetLODSelectionManager(), nullptr);
}

// These groups follow a transform, which needs a game object from the renderer fixture. The tests
// above work without one.
class LODGroupTransformTest : public RendererTest
{
};

TEST_F(LODGroupTransformTest, WorldSizeTakesTheLargestScaleAndPointTheTransform)
{
    TestRenderer* renderer = NewRendererOnGameObject(Vector3f(0.0f, 0.0f, 10.0f));
    Transform* transform = TransformOf(*renderer);
    // The scale used is the largest by absolute value: of 1, -3 and 2 it is 3. A plain maximum
    // would give 2.
    transform->SetLocalScale(Vector3f(1.0f, -3.0f, 2.0f));
    EXPECT_FLOAT_EQ(GetLODGroupWorldScale(*transform), 3.0f);

    LODGroupDescription group;
    MakeTwoLODGroup(group);
    group.transform = transform;
    group.localReferencePoint = Vector3f(0.0f, 0.0f, 1.0f);
    LODSelectionManager manager;
    manager.AddGroup(group);
    // The size is 4 × 3 = 12, using the one largest scale. The reference point goes through the
    // full transform instead, with z's own scale: 10 + 2 × 1 = 12.
    EXPECT_FLOAT_EQ(manager.GetRecord(1).size, 12.0f);
    EXPECT_FLOAT_EQ(manager.GetRecord(1).referencePoint.z, 12.0f);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 20.0f));
    // Moving the transform does not reach the record by itself. The group has to be marked and
    // then updated, which gives 20 + 2 × 1 = 22.
    manager.SetGroupTransformChanged(1);
    manager.UpdateChangedGroups();
    EXPECT_FLOAT_EQ(manager.GetRecord(1).referencePoint.z, 22.0f);
    Destroy(renderer->GetGameObjectPtr());
}

// The quality settings hand the current level's LOD bias and its maximum LOD level, raised while
// playing to the stripped maximum when that is larger, to the LOD selection manager, which takes
// them from the moment it exists.
TEST(LODSelectionTest, TheManagerTakesTheQualityLevelsLODLimits)
{
    ObjectRegistryTestScope scope;
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterGameManagerClasses();
    RegisterQualitySettingsClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    // Any manager left from before is replaced, so the one under test is created here and enters
    // its functions in the quality settings' hooks.
    DestroyLODSelectionManager();
    CreateLODSelectionManager();
    // Static, so that the lambda can read it without a capture.
    static bool s_Playing = false;
    GetQualitySettingsHooks().isPlaying = [] { return s_Playing; };
    QualitySettings* settings = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                              QualitySettings::GetClassTypeRecord(), 0,
                                                                              kMemBaseObject, kCreateObjectDefault));
    settings->SetDefaultValues();
    settings->m_CurrentQuality = 4; // "Very High": LOD bias 1.5
    struct Case
    {
        bool playing;
        int32_t maximum, stripped;
        int32_t expected;
    };
    // While playing the result is the larger of the two values: 0 and 2 give 2, 3 and 2 give 3, 1
    // and 0 give 1. Otherwise the stripped maximum is ignored, so 0 and 2 give 0.
    const Case cases[] = {
        {true, 0, 2, 2}, {false, 0, 2, 0}, {true, 3, 2, 3}, {false, 3, 2, 3}, {true, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        s_Playing = c.playing;
        // The index must match m_CurrentQuality, as the limits are read from the current level.
        settings->m_QualitySettings[4].maximumLODLevel = c.maximum;
        settings->m_StrippedMaximumLODLevel = c.stripped;
        settings->ApplySettings(-1, false);
        LODSelectionManager* manager = GetLODSelectionManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetMaximumLODLevel(), c.expected) << c.playing << " " << c.maximum << " " << c.stripped;
        EXPECT_FLOAT_EQ(manager->GetLODBias(), 1.5f);
    }
    // The hooks are global and outlast this test, so the lambda is taken out again.
    GetQualitySettingsHooks().isPlaying = nullptr;
    DestroyObjectImmediate(settings, false);
    DestroyLODSelectionManager();
    EXPECT_EQ(GetQualitySettingsHooks().setLODBias, nullptr) << "the manager takes its entries back";
    CreateLODSelectionManager();
}
