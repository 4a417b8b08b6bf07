// The 2D physics settings' stored form, bounds and the pushes into the solver and the world.
#include "Modules/Physics2D/Physics2DSettings.h"

#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Holds the project-wide 2D physics values and carries them from stored data to the places that
// use them. Transfer moves the fields to or from the stored form, CheckConsistency brings them
// into range, and AwakeAfterLoad then hands gravity to the world and tuning to the solver. The
// world belongs to the physics manager, so code here looks it up on each use and copes with its
// absence. Class initialization creates that world and class cleanup destroys it, with a
// scene-unload callback registered in between.
ObjectTypeInfo Physics2DSettings::s_TypeRecord;

namespace
{
// Strictly positive, so the lower bound handed to the clamp keeps zero and negative tuning values
// out of the accepted range.
const float kMinTuning = 0.0001f;
const float kMaxTuning = 1000000.0f;
const uint32_t kAllLayers = 0xFFFFFFFFu;
// Every step runs the solver this many times over every contact and joint: a stored count in the
// billions would hold a step, and so the frame, for minutes. Far above any count a scene needs.
const int32_t kMaxIterations = 1000;
} // namespace

// The layer matrix starts with no rows; SetDefaultValues, a load or CheckConsistency fills it.
// Until then GetIgnoreLayerCollision relies on its own size check.
Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(0.0f, -9.81f), m_VelocityIterations(8), m_PositionIterations(3),
      m_AutoSimulation(true), m_QueriesHitTriggers(true), m_QueriesStartInColliders(true),
      m_ChangeStopsCallbacks(false), m_CallbacksOnDisable(true), m_AutoSyncTransforms(true),
      m_LayerCollisionMatrix(label)
{
}

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromTable(kPhysics2DSettingsSlot));
}

// The strings are the keys of the stored data, so changing one needs a matching rename
// registration in InitializePhysics2DSettingsClass. Values pass through unchecked here; ranges are
// CheckConsistency's job.
template <class V> void Physics2DSettings::Transfer(V& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_Tuning.velocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_Tuning.maxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_Tuning.maxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_Tuning.maxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_Tuning.maxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_Tuning.baumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_Tuning.baumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_Tuning.timeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_Tuning.linearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_Tuning.angularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_Tuning.defaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    // The six flags above are single bools, so padding is needed before the matrix that follows.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kFieldHiddenFlag);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::SetDefaultValues()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_Tuning = b2TuningSettings();
    m_AutoSimulation = true;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_AutoSyncTransforms = true;
    // Pushes only the tuning. Gravity set here stays in the field until ApplyGravity runs.
    ApplySolverSettings();
    // Resizing fills only the rows it adds, so the old rows have to go first; otherwise a matrix
    // that already had 32 rows would keep its previous masks.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
}

void Physics2DSettings::CheckConsistency()
{
    // A fresh tuning struct supplies each field's own fallback, which keeps these in step with
    // what SetDefaultValues assigns.
    const b2TuningSettings defaults;
    // Both counts end up in 1..1000: a stored 0 becomes 1 and 5000 becomes 1000.
    auto clampIterations = [](int32_t& count)
    { count = count < 1 ? 1 : (count > kMaxIterations ? kMaxIterations : count); };
    clampIterations(m_VelocityIterations);
    clampIterations(m_PositionIterations);
    auto clamp = [](float& value, float fallback)
    { value = ClampPhysics2DValue(value, kMinTuning, kMaxTuning, fallback); };
    clamp(m_Tuning.velocityThreshold, defaults.velocityThreshold);
    clamp(m_Tuning.maxLinearCorrection, defaults.maxLinearCorrection);
    clamp(m_Tuning.maxAngularCorrection, defaults.maxAngularCorrection);
    clamp(m_Tuning.maxTranslationSpeed, defaults.maxTranslationSpeed);
    clamp(m_Tuning.maxRotationSpeed, defaults.maxRotationSpeed);
    clamp(m_Tuning.baumgarteScale, defaults.baumgarteScale);
    clamp(m_Tuning.baumgarteTimeOfImpactScale, defaults.baumgarteTimeOfImpactScale);
    clamp(m_Tuning.timeToSleep, defaults.timeToSleep);
    clamp(m_Tuning.linearSleepTolerance, defaults.linearSleepTolerance);
    clamp(m_Tuning.angularSleepTolerance, defaults.angularSleepTolerance);
    // The contact offset has a tighter ceiling than the other tuning values, 1 instead of 1000000,
    // so it cannot share the lambda.
    m_Tuning.defaultContactOffset =
        ClampPhysics2DValue(m_Tuning.defaultContactOffset, kMinTuning, 1.0f, defaults.defaultContactOffset);
    // A non-finite gravity would poison every body it reaches.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    // The matrix is indexed by layer without a bound check: a short one is padded so that the
    // missing layers collide with everything, as fresh settings do.
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
}

// Only layer1's row is read, so swapping the arguments gives the same answer only while the matrix
// holds both bits alike.
bool Physics2DSettings::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const
{
    // Besides guarding the row index, this keeps the shift below within 0..31; shifting a 32-bit
    // value by more, or by a negative count, is undefined.
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(
            FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1)
                .c_str());
        return false;
    }
    // A row that is not there counts as colliding with everything, the same meaning
    // CheckConsistency gives to the rows it pads.
    if (size_t(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    // A set bit means the layers collide. With row 8 equal to 0xFFFFFDFF, layer 9 tests 0x200,
    // finds it clear and returns true, while layer 10 tests 0x400 and returns false.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void Physics2DSettings::ApplySolverSettings() const
{
    // Takes no world, so it works before one exists.
    b2ApplyTuning(m_Tuning);
}

void Physics2DSettings::ApplyGravity() const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Without a manager or a world the value simply stays in m_Gravity.
    b2World* world = manager != nullptr ? manager->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity pulls on nothing, so sleeping bodies can stay asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // The solver does not move a sleeping body, so one at rest would ignore the new gravity
        // until something else woke it. Static and kinematic bodies, and those with a gravity
        // scale of 0, do not respond to gravity and are left alone.
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
    }
}

void Physics2DSettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
    // The manager can be absent here, as in ApplyGravity.
    if (m_AutoSimulation && GetPhysicsManager2D() != nullptr)
        GetPhysicsManager2D()->DiscardContactsWhenNotPlaying();
}

// Static, so it can be registered as a plain callback that needs no settings object.
void Physics2DSettings::OnSceneUnloaded()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RecreateWorldIfEmpty();
}

namespace
{
void InitializePhysics2DSettingsClass()
{
    // Each call gives the older stored name first and then the key used in Transfer, so data saved
    // under the older name still reaches its field.
    RegisterRenamedFieldForClassAndDerived("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterRenamedFieldForClassAndDerived("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedFieldForClassAndDerived("Physics2DSettings", "m_RaycastsStartInColliders",
                                           "m_QueriesStartInColliders");
    RegisterRenamedFieldForClassAndDerived("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    GetGlobalCallbackRegistry().afterSceneUnload.Register(&Physics2DSettings::OnSceneUnloaded);
    // Settings values are not available from this static function, so the world starts without
    // gravity; AwakeAfterLoad supplies the real value through ApplyGravity.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->CreateWorld(b2Vec2(0.0f, 0.0f));
}

void CleanupPhysics2DSettingsClass()
{
    // Undoes the initialization. Unregistering comes first, so no scene unload can reach
    // OnSceneUnloaded once the world is destroyed.
    GetGlobalCallbackRegistry().afterSceneUnload.Unregister(&Physics2DSettings::OnSceneUnloaded);
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->DestroyWorld();
}
} // namespace

void RegisterPhysics2DSettingsClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        Physics2DSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "Physics2DSettings", "",
        kClassIDPhysics2DSettings, sizeof(Physics2DSettings), &ProduceObjectOfClass<Physics2DSettings>, false, true);
    // Both callbacks must be in the descriptor before RegisterType receives it.
    desc.initCallback = &InitializePhysics2DSettingsClass;
    desc.cleanupCallback = &CleanupPhysics2DSettingsClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialization and defined after s_TypeRecord in the same source, so
// the type record is constructed first.
static ClassRegistrar s_Physics2DSettingsRegistrar(&RegisterPhysics2DSettingsClass);
