// The managed culling group: its internal calls by their managed names, disposal and the finaliser's
// hand-over, and the change reports that reach the managed SendEvents through the scripting bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/Bindings/CullingGroupBindings.h"
#include "Runtime/Graphics/Lighting/CullingGroups/CullingGroup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
// One call of SendEvents as the managed side received it. A call with no records is kept too,
// since the tests count calls as well as records.
struct ManagedCall
{
    KestromObject* group;
    // Copied out of the block during the call, because the tests look at the records after the
    // cull has returned.
    std::vector<CullingGroupEvent> records;
};
std::vector<ManagedCall> s_Calls;

// The managed SendEvents as the managed API has it: each record of the block, in order.
void ManagedSendEvents(KestromObject* group, intptr_t records, int32_t count)
{
    ManagedCall call{group, {}};
    for (int32_t i = 0; i < count; ++i)
        call.records.push_back(reinterpret_cast<const CullingGroupEvent*>(records)[i]);
    s_Calls.push_back(call);
}

KestromClass* CullingGroupClass()
{
    // The static local runs the lambda once, so every test and every lookup gets the same class.
    // The image and its class are never defined twice.
    static KestromClass* klass = []
    {
        KestromImage* image = KestromDefineImage("CullingGroupBindingsTests.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromClass* c = KestromDefineClass(image, "OrvixEngine", "CullingGroup", nullptr);
        // This has to be the first field added, so that it lands right after the object header, at
        // the offset where the bindings look for the native handle.
        KestromAddField(c, "m_NativeGroup", &corlib.intPtrClass->type, 0x1);
        // The parameter list mirrors the order in which SendCullingGroupEvents adds its arguments:
        // object, address, count.
        KestromAddMethod(c, "SendEvents", &corlib.voidClass->type,
                         {&corlib.objectClass->type, &corlib.intPtrClass->type, &corlib.int32Class->type},
                         kKestromMethodStatic, KestromStaticThunk<&ManagedSendEvents>);
        return c;
    }();
    return klass;
}

// The image name is ignored. Every class but the culling group is answered with null.
ScriptingClassPtr FindClass(const char*, const char* nameSpace, const char* name)
{
    return std::string(nameSpace) == "OrvixEngine" && std::string(name) == "CullingGroup" ? CullingGroupClass()
                                                                                          : nullptr;
}

// The managed object's native handle.
CullingGroup*& NativeGroupOf(KestromObject* object)
{
    // Returned by reference, so that tests can both plant a handle and check that it was zeroed.
    return *reinterpret_cast<CullingGroup**>(reinterpret_cast<unsigned char*>(object) +
                                             kManagedWrapperNativePointerOffset);
}

// The planes face inwards: a point is inside when normal times point plus distance is not
// negative. This gives x and y from -10 to 10 and z from 0 to 100. A sphere at z = -3 with radius
// 0.5 lies 3 behind the z = 0 plane, more than its radius, so it is out of view.
const Plane kBox[6] = {Plane(1, 0, 0, 10),  Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                       Plane(0, -1, 0, 10), Plane(0, 0, 1, 0),   Plane(0, 0, -1, 100)};

class CullingGroupBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handle backend and the class finder have to be in place before
        // GetCoreScriptingClasses looks its classes up.
        InstallScriptingGCHandleBackend();
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        SetScriptingManagerSeam(&seam);
        {
            // Only the culling group is found; the other required classes are missing here.
            LogCapture quiet;
            // Asked for here so that the messages about missing classes fall inside the capture
            // and not into a test's own log check.
            GetCoreScriptingClasses();
        }
        InitializeCullingGroups();
        m_PreviousSink = SetCullingGroupEventSink(&SendCullingGroupEvents);
        s_Calls.clear();
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the sink and the groups go first, then the class list while
        // the finder is still installed, and the handle backend last.
        SetCullingGroupEventSink(m_PreviousSink);
        CleanupCullingGroups();
        FreeCoreScriptingClasses();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }

    // A managed group with its native one, listed and targeting camera 5.
    static KestromObject* NewManagedGroup(const Sphere* spheres, int32_t count)
    {
        KestromObject* managed = KestromAllocateObject(CullingGroupClass());
        CullingGroup* group = new CullingGroup();
        group->SetManagedObject(managed);
        group->SetTargetCamera(5);
        // The group keeps the address of the array, not a copy, so the caller's spheres must
        // outlive it. A test can move a sphere by writing to its array.
        group->SetBoundingSpheres(spheres, count);
        AddCullingGroup(*group);
        // From here the managed object holds the only handle to the native group, which a test
        // releases through Dispose or FinalizerFailure.
        NativeGroupOf(managed) = group;
        return managed;
    }

    CullingGroupEventSink m_PreviousSink = nullptr;
};
} // namespace

TEST_F(CullingGroupBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    RegisterCullingGroupInternalCalls();
    for (const char* name : {"OrvixEngine.CullingGroup::Dispose", "OrvixEngine.CullingGroup::FinalizerFailure"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
    EXPECT_NE(GetCoreScriptingClasses().cullingGroupSendEvents, nullptr);
}

// Each change once, the visible ones in the first call, to the group's managed object.
TEST_F(CullingGroupBindingsTest, ChangesReachTheManagedSendEventsInTwoCalls)
{
    // In order: near and in view, far and in view, near but behind the camera.
    Sphere spheres[3] = {Sphere(Vector3f(0, 0, 3), 0.5f), Sphere(Vector3f(0, 0, 30), 0.5f),
                         Sphere(Vector3f(0, 0, -3), 0.5f)};
    KestromObject* managed = NewManagedGroup(spheres, 3);
    // One limit makes two bands, 0 up to a distance of 10 and 1 beyond it. Spheres 0 and 2 are 3
    // away and fall in band 0, while sphere 1 is 30 away and falls in band 1.
    const float bands[1] = {10.0f};
    NativeGroupOf(managed)->SetDistanceBands(bands, 1);

    CullCullingGroups(5, kBox, 6, JobFence());
    // Both calls come even when one has nothing to report: the first for spheres that became
    // visible, the second for the other changes.
    ASSERT_EQ(2u, s_Calls.size());
    EXPECT_EQ(managed, s_Calls[0].group);
    ASSERT_EQ(2u, s_Calls[0].records.size());
    EXPECT_EQ(0, s_Calls[0].records[0].index);
    // The top bit of a state means visible and the low bits hold the band, so 0x80 is visible in
    // band 0 and 0x81 is visible in band 1.
    EXPECT_EQ(0x80, s_Calls[0].records[0].thisState);
    EXPECT_EQ(1, s_Calls[0].records[1].index);
    EXPECT_EQ(0x81, s_Calls[0].records[1].thisState);
    EXPECT_TRUE(s_Calls[1].records.empty()); // sphere 2: behind the camera, band 0: unchanged

    // Moves sphere 0 past the x = 10 plane and to a distance of about 40, so its visibility and
    // its band change together and still make one record. Sphere 1 stays at 0x81 and is not
    // reported again.
    spheres[0].m_Center = Vector3f(40, 0, 3);
    s_Calls.clear();
    CullCullingGroups(5, kBox, 6, JobFence());
    ASSERT_EQ(2u, s_Calls.size());
    EXPECT_TRUE(s_Calls[0].records.empty());
    ASSERT_EQ(1u, s_Calls[1].records.size());
    EXPECT_EQ(0, s_Calls[1].records[0].index);
    EXPECT_EQ(0x80, s_Calls[1].records[0].prevState);
    EXPECT_EQ(0x01, s_Calls[1].records[0].thisState); // out of view, beyond the band

    // Frees the native group while the group system is still running, before TearDown cleans it
    // up.
    CullingGroup_CUSTOM_Dispose(managed);
}

TEST_F(CullingGroupBindingsTest, DisposeDestroysTheNativeGroupOnce)
{
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 3), 0.5f)};
    KestromObject* managed = NewManagedGroup(spheres, 1);
    EXPECT_EQ(1, GetCullingGroupCount());
    CullingGroup_CUSTOM_Dispose(managed);
    EXPECT_EQ(nullptr, NativeGroupOf(managed));
    EXPECT_EQ(0, GetCullingGroupCount());
    CullingGroup_CUSTOM_Dispose(managed); // already disposed: nothing
    // The sphere would be in view of camera 5, so the absence of calls shows that the group has
    // left the list.
    CullCullingGroups(5, kBox, 6, JobFence());
    EXPECT_TRUE(s_Calls.empty());
}

// The finaliser's thread never destroys the group itself: the next cull on the main thread does.
TEST_F(CullingGroupBindingsTest, FinalizerFailureLogsAndHandsTheGroupToTheMainThread)
{
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 3), 0.5f)};
    KestromObject* managed = NewManagedGroup(spheres, 1);
    {
        // The capture covers only the finaliser call, so the count of one message is the call's
        // own.
        LogCapture log;
        CullingGroup_CUSTOM_FinalizerFailure(managed);
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_TRUE(log.Contains("Culling group was not disposed. You have to call Dispose explicitly from the main "
                                 "thread. This will likely result in a crash."));
    }
    EXPECT_EQ(nullptr, NativeGroupOf(managed));
    // The handle is gone but the group is still listed, waiting for destruction.
    EXPECT_EQ(1, GetCullingGroupCount());
    CullCullingGroups(5, kBox, 6, JobFence());
    EXPECT_EQ(0, GetCullingGroupCount());
    // Sphere 0 is in view, so a cull of the waiting group would have reported it. No calls means
    // it was destroyed before the reports were made.
    EXPECT_TRUE(s_Calls.empty());
}

// A group without a managed object has nobody to tell.
TEST_F(CullingGroupBindingsTest, GroupsWithoutAManagedObjectAreNotReported)
{
    Sphere spheres[1] = {Sphere(Vector3f(0, 0, 3), 0.5f)};
    // Lives on the stack, so its destructor runs at the end of the test, ahead of TearDown.
    CullingGroup group;
    group.SetTargetCamera(5);
    group.SetBoundingSpheres(spheres, 1);
    AddCullingGroup(group);
    CullCullingGroups(5, kBox, 6, JobFence());
    EXPECT_TRUE(s_Calls.empty());
    // Shows that the cull did run for this group and only the report was dropped.
    EXPECT_TRUE(group.IsVisible(0));
}

// After a camera's cull: that camera's planes and instance ID.
TEST_F(CullingGroupBindingsTest, TheCameraCullStepUsesTheCamerasPlanesAndID)
{
    Sphere spheres[2] = {Sphere(Vector3f(0, 0, 3), 0.5f), Sphere(Vector3f(0, 0, -3), 0.5f)};
    KestromObject* managed = NewManagedGroup(spheres, 2);
    // Only the planes and the ID slot are filled in, as they are all that the step reads.
    CullResults results;
    std::copy(kBox, kBox + 6, results.m_SceneCullingParameters.cullingPlanes);
    results.m_SceneCullingParameters.coreValues[1] = 5;
    CullCullingGroupsAfterCameraCulling(results);
    ASSERT_EQ(2u, s_Calls.size());
    ASSERT_EQ(1u, s_Calls[0].records.size());
    EXPECT_EQ(0, s_Calls[0].records[0].index);
    results.m_SceneCullingParameters.coreValues[1] = 6; // another camera: no report, visibility cleared
    s_Calls.clear();
    CullCullingGroupsAfterCameraCulling(results);
    EXPECT_TRUE(s_Calls.empty());
    // The group targets camera 5, so culling for camera 6 leaves it with nothing visible, although
    // sphere 0 is inside the same planes.
    EXPECT_FALSE(NativeGroupOf(managed)->IsVisible(0));
    CullingGroup_CUSTOM_Dispose(managed);
}
