// The 2D physics settings: defaults and the solver values they push, the bounds of a load (with
// non-finite values and short matrices), old field names, the layer query and gravity waking bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

namespace
{
class Physics2DSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRenamedFieldRegistry();
        m_World = new Physics2DTestWorld();
    }
    void TearDown() override { delete m_World; }

    Physics2DSettings& Settings() { return m_World->Settings(); }

    Physics2DTestWorld* m_World = nullptr;
};

// Settings as older data stored them: the query switch under its former name.
struct StoredOldSettings
{
    bool m_RaycastsHitTriggers = false;
    float m_MinPenetrationForPenalty = 0.5f;

    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    }
};

} // namespace

TEST_F(Physics2DSettingsTest, DefaultsAndTheSolverValuesTheyPush)
{
    Physics2DSettings& s = Settings();
    EXPECT_EQ(s.m_Gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(s.m_Gravity.y, -9.81f);
    EXPECT_EQ(s.m_VelocityIterations, 8);
    EXPECT_EQ(s.m_PositionIterations, 3);
    EXPECT_TRUE(s.m_AutoSimulation);
    EXPECT_TRUE(s.m_QueriesHitTriggers);
    EXPECT_TRUE(s.m_QueriesStartInColliders);
    EXPECT_FALSE(s.m_ChangeStopsCallbacks);
    EXPECT_TRUE(s.m_CallbacksOnDisable);
    EXPECT_TRUE(s.m_AutoSyncTransforms);
    ASSERT_EQ(s.m_LayerCollisionMatrix.size(), 32u);
    for (uint32_t row : s.m_LayerCollisionMatrix)
        EXPECT_EQ(row, 0xFFFFFFFFu);
    // 360 degrees per second in radians, and its square.
    EXPECT_NEAR(b2_maxRotationSpeed, 6.283185f, 1e-6f);
    EXPECT_NEAR(b2_maxRotationSpeedSquared, 39.478413f, 1e-4f);
    EXPECT_FLOAT_EQ(b2_defaultContactOffset, 0.01f);
    EXPECT_FLOAT_EQ(b2_maxTranslationSpeedSquared, 10000.0f);
    // The loaded gravity reaches the world.
    EXPECT_FLOAT_EQ(m_World->Manager().GetWorld()->GetGravity().y, -9.81f);
}

TEST_F(Physics2DSettingsTest, ConsistencyKeepsEveryValueInItsBounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float b2TuningSettings::*field;
        float stored;
        float expected;
    };
    const Case cases[] = {
        {&b2TuningSettings::defaultContactOffset, 5.0f, 1.0f},
        {&b2TuningSettings::defaultContactOffset, 0.0f, 0.0001f},
        {&b2TuningSettings::timeToSleep, 0.0f, 0.0001f},
        {&b2TuningSettings::maxTranslationSpeed, 5e6f, 1000000.0f},
        {&b2TuningSettings::velocityThreshold, -1.0f, 0.0001f},
        // Not finite: the field's default, since NaN passes both comparisons of a clamp.
        {&b2TuningSettings::timeToSleep, nan, 0.5f},
        {&b2TuningSettings::maxRotationSpeed, nan, 360.0f},
        {&b2TuningSettings::baumgarteScale, inf, 0.2f},
        {&b2TuningSettings::defaultContactOffset, nan, 0.01f},
    };
    for (const Case& c : cases)
    {
        Settings().SetDefaultValues();
        Settings().m_Tuning.*c.field = c.stored;
        Settings().CheckConsistency();
        EXPECT_FLOAT_EQ(Settings().m_Tuning.*c.field, c.expected) << c.stored;
    }
    for (int32_t iterations : {0, -3})
    {
        Settings().m_VelocityIterations = iterations;
        Settings().m_PositionIterations = iterations;
        Settings().CheckConsistency();
        EXPECT_EQ(Settings().m_VelocityIterations, 1);
        EXPECT_EQ(Settings().m_PositionIterations, 1);
    }
    // A count in the billions, as the fuzzer stored one, would hold every step. The upper bound of
    // 1000 is our own choice, far above what a scene needs.
    struct IterationCase
    {
        int32_t stored, expected;
    };
    for (const IterationCase& c :
         {IterationCase{2147483647, 1000}, IterationCase{1001, 1000}, IterationCase{1000, 1000}, IterationCase{40, 40}})
    {
        Settings().m_VelocityIterations = c.stored;
        Settings().m_PositionIterations = c.stored;
        Settings().CheckConsistency();
        EXPECT_EQ(Settings().m_VelocityIterations, c.expected) << c.stored;
        EXPECT_EQ(Settings().m_PositionIterations, c.expected) << c.stored;
    }
}

// The query indexes rows without a bound check, so a short stored matrix is padded with rows that
// collide with everything.
TEST_F(Physics2DSettingsTest, ShortMatrixIsPaddedWithFullRows)
{
    Settings().m_LayerCollisionMatrix.clear();
    Settings().m_LayerCollisionMatrix.resize_initialized(3, 0u, true);
    Settings().CheckConsistency();
    ASSERT_EQ(Settings().m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(Settings().m_LayerCollisionMatrix[2], 0u);
    EXPECT_EQ(Settings().m_LayerCollisionMatrix[3], 0xFFFFFFFFu);
    EXPECT_EQ(Settings().m_LayerCollisionMatrix[31], 0xFFFFFFFFu);
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(31, 0));
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(2, 5));
}

TEST_F(Physics2DSettingsTest, IgnoreLayerCollisionReadsOneRowAndRefusesLayersOutside)
{
    Settings().m_LayerCollisionMatrix[3] &= ~(1u << 7);
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(3, 7));
    // Not made symmetric: row 7 still has bit 3.
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(7, 3));
    for (auto layers : {std::pair<int, int>{32, 0}, {0, 32}, {-1, 4}})
    {
        LogCapture log;
        EXPECT_FALSE(Settings().GetIgnoreLayerCollision(layers.first, layers.second));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
    }
}

TEST_F(Physics2DSettingsTest, BinaryRoundTripKeepsEveryField)
{
    Physics2DSettings& s = Settings();
    s.m_Gravity = Vector2f(1.5f, -2.0f);
    s.m_DefaultMaterial.SetInstanceID(42);
    s.m_VelocityIterations = 12;
    s.m_Tuning.maxAngularCorrection = 3.0f;
    s.m_Tuning.defaultContactOffset = 0.25f;
    s.m_AutoSyncTransforms = false;
    s.m_ChangeStopsCallbacks = true;
    s.m_LayerCollisionMatrix[5] = 0x1234u;
    ByteArray bytes = WriteObjectBytes(s);
    // 8 gravity, 12 reference, 2 x 4 iterations, 11 x 4 floats, 6 bools padded to 8, 4 count, 32 x 4 rows.
    EXPECT_EQ(bytes.size(), 8u + 12u + 8u + 44u + 8u + 4u + 128u);

    Physics2DSettings* copy = ProduceManager<Physics2DSettings>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->m_Gravity.x, 1.5f);
    EXPECT_EQ(copy->m_DefaultMaterial.GetInstanceID(), 42);
    EXPECT_EQ(copy->m_VelocityIterations, 12);
    EXPECT_EQ(copy->m_Tuning.maxAngularCorrection, 3.0f);
    EXPECT_EQ(copy->m_Tuning.defaultContactOffset, 0.25f);
    EXPECT_FALSE(copy->m_AutoSyncTransforms);
    EXPECT_TRUE(copy->m_ChangeStopsCallbacks);
    ASSERT_EQ(copy->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(copy->m_LayerCollisionMatrix[5], 0x1234u);
    DestroyAndFreeObject(copy);
}

TEST_F(Physics2DSettingsTest, FormerFieldNamesLoadIntoTheCurrentFields)
{
    StoredOldSettings stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root(), 0, kMemTempAlloc);
    transfer.SetRenamedFieldRegistry(GetRenamedFieldRegistry());
    transfer.InitReader(&source, 0, bytes.size());
    Settings().TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
    EXPECT_FALSE(Settings().m_QueriesHitTriggers);
    EXPECT_FLOAT_EQ(Settings().m_Tuning.defaultContactOffset, 0.5f);
}

TEST_F(Physics2DSettingsTest, GravityWakesOnlySleepingDynamicBodiesThatFeelIt)
{
    b2World& world = *m_World->Manager().GetWorld();
    struct Case
    {
        b2BodyType type;
        float gravityScale;
        bool wakesUnderGravity;
    };
    const Case cases[] = {{b2_dynamicBody, 1.0f, true},
                          {b2_dynamicBody, 0.0f, false},
                          {b2_dynamicBody, -2.0f, true},
                          {b2_kinematicBody, 1.0f, false},
                          {b2_staticBody, 1.0f, false}};
    std::vector<b2Body*> bodies;
    for (const Case& c : cases)
    {
        b2BodyDef def;
        def.type = c.type;
        def.gravityScale = c.gravityScale;
        def.awake = false;
        bodies.push_back(world.CreateBody(&def));
    }
    Settings().m_Gravity = Vector2f(0.0f, 0.0f);
    Settings().AwakeAfterLoad(0);
    for (b2Body* body : bodies)
        EXPECT_FALSE(body->IsAwake());
    Settings().m_Gravity = Vector2f(0.0f, -1.0f);
    Settings().AwakeAfterLoad(0);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i]->IsAwake(), cases[i].wakesUnderGravity) << i;
    EXPECT_FLOAT_EQ(world.GetGravity().y, -1.0f);
    for (b2Body* body : bodies)
        world.DestroyBody(body);
}
