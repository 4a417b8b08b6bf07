#pragma once
// The light settings animation curves may drive, as float or bool properties with getter and setter
// functions by serialized path. The layer that owns the animation module builds its binding from them.
#include <cstddef>
#include <cstdint>

class Object;

enum
{
    // The identifier the animation module keeps the light's binding under.
    kLightAnimationBindingID = 25,
};

struct LightAnimatedProperty
{
    const char* path;
    // Bool properties take any value outside [-0.001, 0.001] as true and read back 1 or 0.
    bool isBool;
    float (*get)(Object* light);
    void (*set)(Object* light, float value);
};

// The table, in registration order.
const LightAnimatedProperty* GetLightAnimatedProperties(size_t& count);
