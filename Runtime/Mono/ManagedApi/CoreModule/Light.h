#pragma once
// OrvixEngine.Light (its colour) and OrvixEngine.Skybox (the material a camera's sky is drawn with).
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"

namespace OrvixEngine
{
struct Light : Behaviour
{
    static KestromClass* ManagedClass();

    Color get_color();
    void set_color(Color value);
};

struct Skybox : Behaviour
{
    static KestromClass* ManagedClass();

    void set_material(Material* value);
};
} // namespace OrvixEngine
