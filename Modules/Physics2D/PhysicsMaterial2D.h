#pragma once
// The surface of 2D colliders: a friction and a bounciness that colliders copy into
// their solver fixtures when they build them (the solver mixes two of them per contact).
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class PhysicsMaterial2D : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicsMaterial2D)
    // "m_Name", then "friction" and "bounciness" (no m_ prefix in the stored form).
    DECLARE_OBJECT_SERIALIZE()
public:
    // What a collider uses when no material is found anywhere.
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;
    // Upper bound of both values.
    static constexpr float kMaxValue = 100000.0f;

    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    // Negative values become 0, values above kMaxValue become kMaxValue; a value
    // that is not finite becomes its default.
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    // Kept within range as CheckConsistency does. Existing fixtures keep their
    // copies until their colliders build again or their body re-applies materials.
    void SetFriction(float friction);
    void SetBounciness(float bounciness);

protected:
    ~PhysicsMaterial2D() override = default;

private:
    float m_Friction;
    float m_Bounciness;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterPhysicsMaterial2DClass();
