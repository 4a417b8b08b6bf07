#pragma once
// The project-wide 2D physics settings (manager slot 16): world gravity, the default material, the
// solver's iteration counts and tuning values, the query and callback switches and the layer
// collision matrix. Loading them pushes the tuning into the solver and the gravity into the world.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(Physics2DSettings)
public:
    enum
    {
        kSerializedVersion = 3,
        kLayerCount = 32,
    };

    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;

    // True when layer1's row has layer2's bit clear; layers outside 0..31 log and answer false.
    bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const;
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }
    // Writes the thirteen solver tuning values from the fields.
    void ApplySolverSettings() const;
    // Gives the world the gravity and wakes sleeping dynamic bodies that feel it.
    void ApplyGravity() const;

    float GetDefaultContactOffset() const { return m_Tuning.defaultContactOffset; }
    const PPtr<PhysicsMaterial2D>& GetDefaultMaterial() const { return m_DefaultMaterial; }

    // Runs after a scene's objects were unloaded: a world left empty is made anew with the gravity.
    static void OnSceneUnloaded();

    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    // Angles in degrees, as stored; the solver gets radians.
    b2TuningSettings m_Tuning;
    bool m_AutoSimulation;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
    bool m_CallbacksOnDisable;
    bool m_AutoSyncTransforms;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;

protected:
    ~Physics2DSettings() override = default;
};

// Null before the global managers are loaded.
Physics2DSettings* GetPhysics2DSettings();

void RegisterPhysics2DSettingsClass();
