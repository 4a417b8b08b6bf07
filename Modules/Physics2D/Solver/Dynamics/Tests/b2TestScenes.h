#pragma once
// Scenes and helpers shared by the solver's dynamics tests: a stand-in for the
// component that owns a body, a recording contact listener, scene builders and a
// state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2BodyOwner.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

namespace b2Test
{
constexpr float kTimeStep = 1.0f / 60.0f;

// Fixture for tests that read or change the solver's tuning values: each starts
// and ends with the initial values.
class TuningResetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Plays the owning component: its mass settings and overrides, counting constraint re-applications.
class TestBodyOwner : public b2BodyOwner
{
public:
    bool UsesAutoMass() const override { return useAutoMass; }
    float GetMass() const override { return mass; }
    void SetAutoMass(float m) override { mass = m; }
    bool GetCustomCenterOfMass(b2Vec2* c) const override
    {
        if (hasCustomCenter)
            *c = customCenter;
        return hasCustomCenter;
    }
    bool GetCustomInertia(float* i) const override
    {
        if (hasCustomInertia)
            *i = customInertia;
        return hasCustomInertia;
    }
    void ApplyConstraints() override
    {
        ++applyConstraintsCalls;
        if (onApplyConstraints)
            onApplyConstraints();
    }

    bool useAutoMass = false;
    float mass = 1.0f;
    bool hasCustomCenter = false;
    b2Vec2 customCenter;
    bool hasCustomInertia = false;
    float customInertia = 1.0f;
    int applyConstraintsCalls = 0;
    std::function<void()> onApplyConstraints;
};

// Counts the contact events and optionally runs a hook on each.
class RecordingListener : public b2ContactListener
{
public:
    void OnContactStart(b2Contact* contact) override
    {
        ++starts;
        if (onStart)
            onStart(contact);
    }
    void OnContactEnd(b2Contact* contact) override
    {
        ++ends;
        if (onEnd)
            onEnd(contact);
    }
    void OnContactBeforeSolve(b2Contact* contact, const b2Manifold*) override
    {
        ++beforeSolves;
        if (onBeforeSolve)
            onBeforeSolve(contact);
    }
    void OnContactAfterSolve(b2Contact* contact, const b2ContactImpulse* impulse) override
    {
        ++afterSolves;
        lastImpulse = *impulse;
        if (onAfterSolve)
            onAfterSolve(contact);
    }

    int starts = 0;
    int ends = 0;
    int beforeSolves = 0;
    int afterSolves = 0;
    b2ContactImpulse lastImpulse = {};
    std::function<void(b2Contact*)> onStart;
    std::function<void(b2Contact*)> onEnd;
    std::function<void(b2Contact*)> onBeforeSolve;
    std::function<void(b2Contact*)> onAfterSolve;
};

// A static box whose top face lies at y = top.
b2Body* CreateGround(b2World& world, float halfWidth = 40.0f, float top = 0.0f);
// A body with one box fixture.
b2Body* CreateBox(b2World& world, const b2Vec2& position, float hx, float hy, b2BodyType type = b2_dynamicBody,
                  float density = 1.0f, float friction = 0.6f);
// A body with one circle fixture.
b2Body* CreateCircle(b2World& world, const b2Vec2& position, float radius, b2BodyType type = b2_dynamicBody,
                     float density = 1.0f);
// A pyramid of unit boxes on a ground box; returns the top box.
b2Body* BuildPyramid(b2World& world, int rows);

void StepWorld(b2World& world, int steps, float dt = kTimeStep, int velocityIterations = 8, int positionIterations = 3);

// FNV-1a over the bits of every body's position, angle and velocities, in body-list order.
uint64_t HashWorldState(const b2World& world);

int CountAwakeDynamicBodies(const b2World& world);
} // namespace b2Test
