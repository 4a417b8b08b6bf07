/*
 * Moves another object along a circle by working out its position afresh each frame from a stored
 * centre, angle and radius. Start finds the object and records the centre; Update advances the
 * angle by frame time and eases the radius outwards. Update does nothing unless Start found its
 * object.
 */
#include "Game/Demo/Orbit.h"

#include <cmath>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const float kDegreesPerSecond = 90.0f;
const float kOrbitRadius = 1.0f;
const float kOpeningTime = 0.25f;
// Pi / 180.
const float kDegreesToRadians = 0.0174532924f;
} // namespace

KestromClass* Orbit::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Orbit>(DemoImage(), "", "Orbit", ManagedClassOf<MonoBehaviour>())
            .Field<&Orbit::m_Disc>("m_Disc", kKestromFieldPrivate)
            .Field<&Orbit::m_Centre>("m_Centre", kKestromFieldPrivate)
            .Field<&Orbit::m_Angle>("m_Angle", kKestromFieldPrivate)
            .Field<&Orbit::m_Radius>("m_Radius", kKestromFieldPrivate)
            .Field<&Orbit::m_RadiusVelocity>("m_RadiusVelocity", kKestromFieldPrivate)
            .Method<&Orbit::Start>("Start")
            .Method<&Orbit::Update>("Update")
            .Done();
    return s_Class;
}

void Orbit::Start()
{
    GameObject* disc = GameObject::Find(KestromStringFromUTF8("Disc"));
    if (!Object::op_Implicit(disc))
        return;
    m_Disc = disc->get_transform();
    // Taken once, before Update moves the disc, so later positions are measured from a fixed point
    // and errors do not build up.
    m_Centre = m_Disc->get_position();
}

void Orbit::Update()
{
    if (!Object::op_Implicit(m_Disc))
        return;
    // Scaled by frame time, so the speed does not depend on the frame rate: a frame of 1/30 s
    // gives 3 degrees.
    const float step = kDegreesPerSecond * Time::get_deltaTime();
    m_Angle += step;
    // The velocity is passed by address and kept in a field because the damping carries it from
    // one frame to the next.
    m_Radius = Mathf::DampTowards(m_Radius, kOrbitRadius, &m_RadiusVelocity, kOpeningTime);
    const float radians = m_Angle * kDegreesToRadians;
    // At 90 degrees the disc lies straight above the centre by the current radius; z stays as it
    // was.
    m_Disc->set_position(Vector3{m_Centre.x + m_Radius * Mathf::CosRadians(radians),
                                 m_Centre.y + m_Radius * Mathf::SinRadians(radians), m_Centre.z});
    m_Disc->RotateByEuler(Vector3{0.0f, 0.0f, step}, Space::World);
}

namespace
{
const KestromImageRegistrar s_OrbitRegistrar([] { Orbit::ManagedClass(); });
} // namespace
