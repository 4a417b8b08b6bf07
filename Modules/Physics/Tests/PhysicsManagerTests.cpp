// The 3D physics manager: kit start-up with and without a foundation, settings read from older and
// out-of-range data, the layer matrix, the filter shader's verdicts and the scene rebuilt after a
// scene load.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

using namespace physx;

namespace
{
// The stored settings written by hand, every field in the stored order.
struct StoredSettings
{
    // The defaults form a complete record of valid values, so a test changes just the field it is
    // about and lets the rest load unnoticed.
    Vector3f gravity = Vector3f(0.0f, -9.81f, 0.0f);
    PPtr<Object> material;
    float bounce = 2.0f;
    float sleep = 0.005f;
    float offset = 0.01f;
    int32_t iterations = 6;
    int32_t velocityIterations = 1;
    bool backfaces = false, triggers = true, adaptive = false, pcm = true;
    // One row of 32 bits for each layer, where bit j of row i set means that layers i and j
    // collide. All ones therefore lets every pair collide, and a cleared bit is what
    // GetIgnoreLayerCollision reports as ignored.
    dynamic_array<uint32_t> matrix = dynamic_array<uint32_t>(32, 0xFFFFFFFFu, kMemTempAlloc);
    bool autoSimulation = true, autoSync = true;
    static const char* GetTypeString() { return "PhysicsManager"; }
    // Read hands these bytes over without a type tree, so order, widths and padding must match
    // what the manager itself reads; the round-trip test compares the two byte for byte. A new
    // stored setting has to be added at the same place here.
    template <class V> void Transfer(V& transfer)
    {
        // Version 3 goes with the present field names, while StoredOldNames below writes version
        // 2.
        transfer.SetVersion(3);
        transfer.Transfer(gravity, "m_Gravity");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(bounce, "m_BounceThreshold");
        transfer.Transfer(sleep, "m_SleepThreshold");
        transfer.Transfer(offset, "m_DefaultContactOffset");
        transfer.Transfer(iterations, "m_DefaultSolverIterations");
        transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
        transfer.Transfer(backfaces, "m_QueriesHitBackfaces");
        transfer.Transfer(triggers, "m_QueriesHitTriggers");
        transfer.Transfer(adaptive, "m_EnableAdaptiveForce");
        transfer.Transfer(pcm, "m_EnablePCM");
        // Padding belongs to the layout too: an Align left out on one side would shift the fields
        // after it as soon as the bytes before it did not end on a boundary.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
        transfer.Align();
        transfer.Transfer(autoSimulation, "m_AutoSimulation");
        transfer.Transfer(autoSync, "m_AutoSyncTransforms");
    }
};

// Data of before the renames: only the two old names.
struct StoredOldNames
{
    // 7 and 9 differ from the 2 and 6 used in StoredSettings, so a value that arrives can be told
    // from one that was left alone.
    float bounce = 7.0f;
    int32_t iterations = 9;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        // The spelling is the key under which old data stored the value. Correcting it here would
        // stop the test from covering the rename.
        transfer.Transfer(bounce, "m_BounceTreshold");
        transfer.Transfer(iterations, "m_SolverIterationCount");
    }
};

// Has the signature of the kit's foundation factory and refuses each request, which sends start-up
// down its failure path.
PxFoundation* NoFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&)
{
    return nullptr;
}

class PhysicsManagerTest : public PhysicsManagerFixture
{
protected:
    // Passes the stored settings through bytes into the running manager, so the checks on reading
    // run as they would for real data. m_Manager is dereferenced, so a test calls StartWithManager
    // first.
    void Read(StoredSettings& stored)
    {
        ByteArray bytes = WriteToBytes(stored);
        ReadObjectBytes(*m_Manager, bytes);
    }
};
} // namespace

TEST_F(PhysicsManagerTest, WithoutAFoundationStartUpLogsAndGoesOn)
{
    // The factory has to be replaced before StartWithManager, because start-up is what asks for
    // the foundation. The log capture also opens first, or the two messages would be missed.
    SetPhysicsFoundationFactory(&NoFoundation);
    LogCapture log;
    PhysicsManager* manager = StartWithManager();
    // The manager's fast cooker needs the foundation too.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Couldn't load physics",
                                        "Could not initialize FastCooker because PxFoundation is null."}));
    EXPECT_EQ(manager->GetFastCooker(), nullptr);
    EXPECT_EQ(GetPxPhysics(), nullptr);
    EXPECT_EQ(GetPxScene(), nullptr);
    // The module counts as initialized although the kit pointers are null: the flag tells that
    // start-up has run, not that the kit is there. Code that needs the kit must test GetPxPhysics
    // or GetPxScene instead.
    EXPECT_TRUE(IsPhysicsInitialized());
    EXPECT_FALSE(manager->IsInterpolationEnabled());
    // Kit-dependent settings stay as they are.
    manager->SetDefaultContactOffset(0.5f);
    // The setter was given 0.5 and had no kit to work with, so the starting value of 0.01 is still
    // there.
    EXPECT_EQ(manager->GetDefaultContactOffset(), 0.01f);
}

TEST_F(PhysicsManagerTest, StartUpBuildsOneSceneWithTheManagerAsItsCallback)
{
    LogCapture log;
    PhysicsManager* manager = StartWithManager();
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_NE(GetPxScene(), nullptr);
    EXPECT_EQ(GetPxScene()->getSimulationEventCallback(), manager);
    // These two bits belong to the starting settings. The last test of the file reads other
    // settings and finds 0x10 in place of 0x200 once the scene has been rebuilt.
    EXPECT_EQ(GetPxScene()->getFlags(), 0x4u | 0x200u);
    EXPECT_EQ(GetPxScene()->getFilterShader(), &PhysicsSimulationFilterShader);
    EXPECT_EQ(GetPxScene()->getCpuDispatcher(), &GetPhysxJobDispatcher());
    EXPECT_EQ(GetPxFoundation()->getErrorLevel(), -131);
    EXPECT_EQ(GetPxCooking()->getParams().targetPlatform, PxPlatform::eARM);
    EXPECT_FLOAT_EQ(GetPxCooking()->getParams().skinWidth, 0.025f);
    // The manager's construction gave the default material the values of a missing asset.
    ASSERT_NE(GetDefaultPxMaterial(), nullptr);
    EXPECT_EQ(GetDefaultPxMaterial()->getStaticFriction(), 0.6f);
    EXPECT_EQ(GetDefaultPxMaterial()->getRestitution(), 0.0f);
    EXPECT_TRUE(manager->IsInterpolationEnabled());
    // Cleaning up by hand lets the test look at the state afterwards, before the fixture is torn
    // down.
    CleanupPhysics();
    EXPECT_FALSE(IsPhysicsInitialized());
    EXPECT_EQ(GetPxPhysics(), nullptr);
    // This asks the kit rather than the module, so null shows that the foundation itself was
    // released and not just that the module dropped its pointer.
    EXPECT_EQ(PxGetFoundation(), nullptr);
}

TEST_F(PhysicsManagerTest, OldFieldNamesLoadIntoTheirNewFields)
{
    PhysicsManager* manager = StartWithManager();
    StoredOldNames stored;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    // The tree records the names and types the data was written with, and the safe read uses it to
    // pair fields by name. A plain read would take the first four bytes, the bounce value, as part
    // of the gravity.
    BuildTypeTree(stored, tree);
    SafeReadObjectBytes(*manager, tree, bytes);
    EXPECT_EQ(manager->GetBounceThreshold(), 7.0f);
    EXPECT_EQ(manager->GetDefaultSolverIterations(), 9);
    // Fields the data lacks keep their values.
    EXPECT_EQ(manager->GetDefaultContactOffset(), 0.01f);
}

TEST_F(PhysicsManagerTest, SolverIterationCountsAreClampedOnRead)
{
    PhysicsManager* manager = StartWithManager();
    // The range is 1 to 255, tried on both sides of each end. 256 and 300 also tell clamping from
    // cutting to a byte, which would give 0 and 44 instead of 255.
    const struct
    {
        int32_t stored, expected;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {255, 255}, {256, 255}, {300, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        StoredSettings stored;
        stored.iterations = c.stored;
        // Both counts get the same value, so one table proves the same limits for the two fields.
        stored.velocityIterations = c.stored;
        Read(stored);
        EXPECT_EQ(manager->GetDefaultSolverIterations(), c.expected);
        EXPECT_EQ(manager->GetDefaultSolverVelocityIterations(), c.expected);
    }
}

TEST_F(PhysicsManagerTest, RoundTripKeepsEverySetting)
{
    PhysicsManager* manager = StartWithManager();
    // Each bool is flipped from its default and the numbers get values of their own, so two fields
    // swapped in the transfer would show in the bytes. The material and the two iteration counts
    // stay at their defaults.
    StoredSettings stored;
    stored.gravity = Vector3f(1.0f, 2.0f, 3.0f);
    stored.bounce = 4.0f;
    stored.sleep = 0.25f;
    stored.offset = 0.125f;
    stored.backfaces = true;
    stored.triggers = false;
    stored.adaptive = true;
    stored.pcm = false;
    // Bits 8 to 15 are set, so row 5 collides with layers 8 to 15 and ignores the others. Row 0
    // still has bit 5 set: the matrix is uneven on purpose, and the byte comparison shows that
    // reading does not even it out.
    stored.matrix[5] = 0x0000FF00u;
    stored.autoSimulation = false;
    stored.autoSync = false;
    Read(stored);
    ByteArray written = WriteObjectBytes(*manager);
    ByteArray expected = WriteToBytes(stored);
    EXPECT_EQ(ToVector(written), ToVector(expected));
    EXPECT_EQ(manager->GetSleepThreshold(), 0.25f);
    // Bit 0 of row 5 is clear, so the pair is ignored, while bit 8 is set and the next check finds
    // the pair colliding.
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(5, 0));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(5, 8));
}

TEST_F(PhysicsManagerTest, ANonPositiveContactOffsetIsRefused)
{
    PhysicsManager* manager = StartWithManager();
    // NaN is in the list because every ordered comparison with it is false: a test for "less than
    // or equal to zero" would let it through, and only one that demands "greater than zero" turns
    // it away.
    for (float offset : {0.0f, -1.0f, std::nanf("")})
    {
        // A new capture for each value, so each refusal has to log its message exactly once.
        LogCapture log;
        StoredSettings stored;
        stored.offset = offset;
        Read(stored);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"The default contact offset must be greater than zero"}));
        // A refused value leaves the earlier setting in place instead of being clamped to some
        // smallest offset.
        EXPECT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    }
    manager->SetDefaultContactOffset(0.02f);
    EXPECT_EQ(manager->GetDefaultContactOffset(), 0.02f);
}

TEST_F(PhysicsManagerTest, LayersOutsideTheMatrixAreLoggedAndNotIgnored)
{
    PhysicsManager* manager = StartWithManager();
    // One call has to clear the bit in both rows, 3 and 9, since a lookup may come with the layers
    // in either order.
    manager->SetIgnoreLayerCollision(3, 9, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(3, 9));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 3));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 4));
    // The bad layer stands first, then second, then below zero, so each argument is checked and at
    // both ends of the range.
    for (auto pair : {std::make_pair(3, 40), std::make_pair(40, 3), std::make_pair(-1, 0)})
    {
        LogCapture log;
        // False is the answer for a bad layer, so a caller that passes one sees the pair as
        // colliding.
        EXPECT_FALSE(manager->GetIgnoreLayerCollision(pair.first, pair.second));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"layer numbers must be between 0 and 31"}));
    }
}

TEST_F(PhysicsManagerTest, AShortStoredLayerMatrixIsFilledUpWithCollidingLayers)
{
    PhysicsManager* manager = StartWithManager();
    StoredSettings stored;
    stored.matrix.clear();
    // Three rows of zeros: layers 0 to 2 ignore every layer, and rows 3 to 31 are absent from the
    // data.
    stored.matrix.resize_initialized(3, 0u);
    Read(stored);
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(2, 2));
    // Row 31 was filled in with ones, so this pair collides although row 2 has bit 31 clear. The
    // lookup goes by the row of its first argument.
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(31, 2));
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, FilterShaderVerdicts)
{
    PhysicsManager* manager = StartWithManager();
    // The pair of layers 1 and 2 is the one the "ignored layers" row relies on; the other rows use
    // layer 0 on both sides.
    manager->SetIgnoreLayerCollision(1, 2, true);
    const PxU32 kTrigger = PxFilterObjectFlag::eTRIGGER;
    const struct
    {
        const char* name;
        PxU32 attributesA;
        // The first word holds the layer in its low bits and extra pair flags from bit 8 up. The
        // extras of both sides are joined and moved down by 8: 0x2100 and 0x0800 give 0x2900, then
        // 0x29, which is the 0x21 | 0x08 of the trigger row. Likewise 0x1C00 gives 0x1C.
        PxFilterData a;
        PxU32 attributesB;
        PxFilterData b;
        // 0 lets the pair through with the flags below; 2 turns it away, and its flags are then
        // not compared.
        PxFilterFlags result;
        PxPairFlags flags;
    } cases[] = {
        {"plain pair", 0, PxFilterData(0, 0, 0, 0), 0, PxFilterData(0, 0, 0, 0), 0, 0x401},
        {"first never collides", 0, PxFilterData(0, 0, 0x10, 0), 0, PxFilterData(0, 0, 0, 0), 2, 0},
        {"second never collides", 0, PxFilterData(0, 0, 0, 0), 0, PxFilterData(0, 0, 0x10, 0), 2, 0},
        {"ignored layers", 0, PxFilterData(1, 0, 0, 0), 0, PxFilterData(2, 0, 0, 0), 2, 0},
        {"trigger with extras", kTrigger, PxFilterData(0x2100, 0, 0, 0), 0, PxFilterData(0x0800, 0, 0, 0), 0,
         0x414 | 0x21 | 0x08},
        {"contact extras", 0, PxFilterData(0x1C00, 0, 0, 0), 0, PxFilterData(0, 0, 0, 0), 0, 0x401 | 0x1C},
        // Bit 2 of one word against bit 0 of the other asks for continuous detection.
        {"continuous pair", 0, PxFilterData(0, 0, 0x4, 0), 0, PxFilterData(0, 0, 0x1, 0), 0, 0x401 | 0x801},
        {"continuous one side only", 0, PxFilterData(0, 0, 0x4, 0), 0, PxFilterData(0, 0, 0, 0), 0, 0x401},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that bits left from the row before cannot make a check pass.
        PxPairFlags flags = 0;
        EXPECT_EQ(PhysicsSimulationFilterShader(c.attributesA, c.a, c.attributesB, c.b, flags, nullptr, 0), c.result);
        if (c.result == 0)
        {
            EXPECT_EQ(flags, c.flags);
        }
    }
}

TEST_F(PhysicsManagerTest, IgnoreListsAreConsultedOnTheFirstSideOnly)
{
    StartWithManager();
    PhysicsIgnoreList list;
    list.keys = dynamic_array<uint64_t>(kMemTempAlloc);
    list.keys.push_back(0x100000002ull);
    // A key is built from two filter words, the fourth as the high half and the second as the low
    // half. "listed" has 3 and 4, giving 0x300000004, which is this entry; "other" gives
    // 0x300000005 and is not found.
    list.keys.push_back(0x300000004ull);
    // The owner's words carry the address of the list, low half in the second word and high half
    // in the fourth. It is a borrowed pointer, so the list must outlive the checks. Widening to 64
    // bits first keeps the shift by 32 valid where pointers are shorter.
    const uint64_t self = reinterpret_cast<uintptr_t>(&list);
    const PxFilterData owner(0, static_cast<PxU32>(self), 0, static_cast<PxU32>(self >> 32));
    const PxFilterData listed(0, 4, 0, 3);
    const PxFilterData other(0, 5, 0, 3);
    const PxFilterData none;
    EXPECT_TRUE(IsCollisionPairIgnored(owner, listed));
    EXPECT_FALSE(IsCollisionPairIgnored(owner, other));
    EXPECT_FALSE(IsCollisionPairIgnored(owner, none));
    // The first side has no list here, and the second side's words are a key, not an address.
    // Treating them as a list would follow 0x300000004 as a pointer.
    EXPECT_FALSE(IsCollisionPairIgnored(none, listed));
    PxPairFlags flags = 0;
    EXPECT_EQ(PhysicsSimulationFilterShader(0, owner, 0, listed, flags, nullptr, 0), PxFilterFlag::eSUPPRESS);
}

TEST_F(PhysicsManagerTest, AfterASceneLoadAnEmptySceneIsRebuiltAndOneWithActorsKept)
{
    PhysicsManager* manager = StartWithManager();
    StoredSettings stored;
    // These two settings show up in the scene's flags, and the manager applies them when it builds
    // a scene. Reading them leaves the running scene as it was.
    stored.adaptive = true;
    stored.pcm = false;
    Read(stored);

    // A static actor keeps the scene as it is.
    PxRigidStatic* ground = GetPxPhysics()->createRigidStatic(PxTransform());
    ground->attachShape(*GetPxPhysics()->createShape(PxBoxGeometry(1, 1, 1), *GetDefaultPxMaterial()));
    GetPxScene()->addActor(*ground);
    // The callback is invoked by hand in place of a real scene load. It finds an actor, so the
    // flags must still be those from start-up.
    GetGlobalCallbackRegistry().afterSceneUnload.Invoke();
    EXPECT_EQ(GetPxScene()->getFlags(), 0x4u | 0x200u);
    EXPECT_EQ(GetPxScene()->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC), 1u);

    // Releasing the actor also takes it out of the scene, which leaves the scene empty for the
    // second call.
    ground->release();
    GetGlobalCallbackRegistry().afterSceneUnload.Invoke();
    EXPECT_EQ(GetPxScene()->getFlags(), 0x4u | 0x10u);
    // A new scene starts without a callback, so the rebuild must set the manager again or trigger
    // and contact reports would stop.
    EXPECT_EQ(GetPxScene()->getSimulationEventCallback(), manager);
    // A count of one shows that the old scene was released and not left beside the new one.
    EXPECT_EQ(GetPxPhysics()->getNbScenes(), 1u);
}
