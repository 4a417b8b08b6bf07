#pragma once
// OrvixEngine.Rigidbody2D: the 2D body's velocity, spin, mass, drag, type, waking and torque.
// No managed state: every member is an internal call, except isKinematic, which reads and
// writes the body type.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
// 0 is the simulated body, 1 the kinematic one; further values are the engine's and pass unchanged.
enum class RigidbodyType2D : int32_t
{
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
};
KestromClass* RigidbodyType2DClass();

enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};
KestromClass* ForceMode2DClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::RigidbodyType2D>
{
    static KestromClass* Class() { return OrvixEngine::RigidbodyType2DClass(); }
    static std::string Name() { return "OrvixEngine.RigidbodyType2D"; }
};
template <> struct ManagedTypeOf<OrvixEngine::ForceMode2D>
{
    static KestromClass* Class() { return OrvixEngine::ForceMode2DClass(); }
    static std::string Name() { return "OrvixEngine.ForceMode2D"; }
};

namespace OrvixEngine
{
struct Rigidbody2D : Component
{
    static KestromClass* ManagedClass();

    Vector2 get_velocity();
    void set_velocity(Vector2 value);
    float get_angularVelocity();
    void set_angularVelocity(float value);
    void set_mass(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    RigidbodyType2D get_bodyType();
    void set_bodyType(RigidbodyType2D value);
    bool get_isKinematic() { return get_bodyType() == RigidbodyType2D::Kinematic; }
    // False makes the body dynamic whatever its type was.
    void set_isKinematic(bool value) { set_bodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    void WakeUp();
    void AddTorque(float torque, ForceMode2D mode);
    void AddTorque(float torque) { AddTorque(torque, ForceMode2D::Force); }
};
} // namespace OrvixEngine
