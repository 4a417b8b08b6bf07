#pragma once
// What a body's mass pass needs from the component that owns the body: its mass
// settings and overrides, and a hook to re-apply its constraints afterwards. A body
// without an owner keeps the mass its fixtures give it.
#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2BodyOwner
{
public:
    virtual ~b2BodyOwner() = default;

    // Whether the fixtures' summed mass (clamped) becomes the owner's mass.
    virtual bool UsesAutoMass() const = 0;
    // The owner's mass, used as the body's mass.
    virtual float GetMass() const = 0;
    // Called with the clamped fixture mass when UsesAutoMass is true.
    virtual void SetAutoMass(float mass) = 0;
    // Optional overrides: return true and fill the value to replace the computed one.
    virtual bool GetCustomCenterOfMass(b2Vec2* localCenter) const = 0;
    virtual bool GetCustomInertia(float* inertia) const = 0;
    // Runs at the end of every mass pass of a dynamic body.
    virtual void ApplyConstraints() = 0;
};
