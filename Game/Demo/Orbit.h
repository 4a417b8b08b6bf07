#pragma once
// Orbit: swings the scene's "Disc" round the point where it starts, a quarter turn a second
// anticlockwise, on a circle whose radius opens from 0 to one unit with a critically damped
// approach (a quarter second); the disc turns with it, so it keeps the same side to the centre.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct Orbit : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Transform* m_Disc;
    OrvixEngine::Vector3 m_Centre;
    float m_Angle;
    float m_Radius;
    float m_RadiusVelocity;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
