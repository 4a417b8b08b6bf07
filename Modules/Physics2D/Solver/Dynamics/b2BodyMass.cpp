// The body's mass pass: fixtures give mass, centre and inertia; the owning
// component's mass settings then decide the body's final mass and inertia.
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2BodyOwner.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

static constexpr float kMinAutoMass = 0.0001f;
static constexpr float kMaxAutoMass = 1000000.0f;

float b2Body::AccumulateFixtureMass(b2Vec2* weightedCenter, float* inertia)
{
    float mass = 0.0f;
    weightedCenter->SetZero();
    *inertia = 0.0f;
    for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
    {
        if (f->m_Density == 0.0f || f->m_IsSensor)
            continue;

        b2MassData massData;
        f->m_Shape->ComputeMass(&massData, f->m_Density);
        f->m_MassData = massData;
        mass += massData.mass;
        *weightedCenter += massData.mass * massData.center;
        *inertia += massData.I;
    }
    return mass;
}

void b2Body::ResetMassData()
{
    m_Mass = 0.0f;
    m_InvMass = 0.0f;
    m_I = 0.0f;
    m_InvI = 0.0f;
    m_Sweep.localCenter.SetZero();

    if (m_Type == b2_staticBody || m_Type == b2_kinematicBody)
    {
        m_Sweep.c0 = m_Xf.p;
        m_Sweep.c = m_Xf.p;
        m_Sweep.a0 = m_Sweep.a;
        return;
    }

    b2Vec2 localCenter;
    float inertia = 0.0f;
    float mass = AccumulateFixtureMass(&localCenter, &inertia);

    if (mass > 0.0f)
    {
        localCenter *= 1.0f / mass;
    }
    else
    {
        // Without massive fixtures a dynamic body still needs a mass to move.
        mass = 1.0f;
    }

    b2BodyOwner* owner = m_Owner;
    if (owner != nullptr && owner->UsesAutoMass())
    {
        mass = b2Clamp(mass, kMinAutoMass, kMaxAutoMass);
        owner->SetAutoMass(mass);
    }
    const float bodyMass = owner != nullptr ? owner->GetMass() : mass;

    float customInertia = 0.0f;
    const bool hasCustomInertia = owner != nullptr && owner->GetCustomInertia(&customInertia);

    if (m_Flags & e_fixedRotationFlag)
    {
        m_I = 0.0f;
        m_InvI = 0.0f;
    }
    else
    {
        if (inertia > 0.0f)
        {
            // Move the inertia from the body origin to the centre of mass.
            inertia -= mass * b2Dot(localCenter, localCenter);
            inertia = b2Max(inertia, b2_epsilon);
            m_I = hasCustomInertia ? customInertia : inertia * (bodyMass / mass);
        }
        else
        {
            m_I = hasCustomInertia ? customInertia : 1.0f;
        }
        m_InvI = m_I > 0.0f ? 1.0f / m_I : 0.0f;
    }
    m_Mass = bodyMass;
    m_InvMass = bodyMass > 0.0f ? 1.0f / bodyMass : 0.0f;

    b2Vec2 customCenter;
    if (owner != nullptr && owner->GetCustomCenterOfMass(&customCenter))
        localCenter = customCenter;

    // Move the centre of mass and keep the velocity of the new centre consistent.
    b2Vec2 oldCenter = m_Sweep.c;
    m_Sweep.localCenter = localCenter;
    m_Sweep.c = b2Mul(m_Xf, m_Sweep.localCenter);
    m_Sweep.c0 = m_Sweep.c;
    m_LinearVelocity += b2Cross(m_AngularVelocity, m_Sweep.c - oldCenter);

    if (owner != nullptr)
        owner->ApplyConstraints();
}
