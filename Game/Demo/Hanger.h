#pragma once
// Hanger: at its tenth update hangs a copy of the scene's "Disc" on a spring from a point beside
// it: the copy gets a body, a polygon collider of its outline and a spring joint (rest length 1.5,
// damping ratio 0.3, two cycles a second) to a fixed point in the world, and a ContactLogger, so
// it swings down, touches the ground and settles.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"

struct Hanger : OrvixEngine::MonoBehaviour
{
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Update();
};

// ContactLogger: logs "ContactLogger: N contacts with <name>" when its object starts touching another.
struct ContactLogger : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnCollisionEnter2D(OrvixEngine::Collision2D* collision);
};
