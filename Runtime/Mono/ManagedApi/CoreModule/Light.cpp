// The light's and the skybox's calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Light.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Light colour and skybox material are passed straight through to the engine by calls bound to it
// by name. Nothing is cached on this side, so each read or write is a fresh engine call. Colours
// travel by address in both directions, while the material goes as an object pointer. The
// registrar at the end makes both class records, each under Behaviour.
const InstanceInternalCall<void(Light*, Color*)> s_LightGetColor("OrvixEngine.Light::INTERNAL_get_color");
const InstanceInternalCall<void(Light*, Color*)> s_LightSetColor("OrvixEngine.Light::INTERNAL_set_color");
const InstanceInternalCall<void(Skybox*, Material*)> s_LightSetMaterial("OrvixEngine.Skybox::set_material");
} // namespace

Color Light::get_color()
{
    // The engine writes its answer through the pointer; the zeroed start means no component is
    // ever read uninitialised.
    Color color{};
    s_LightGetColor(this, &color);
    return color;
}

void Light::set_color(Color value)
{
    // This is the address of the by-value parameter, so it is valid only until the call returns.
    s_LightSetColor(this, &value);
}

void Skybox::set_material(Material* value)
{
    s_LightSetMaterial(this, value);
}

KestromClass* Light::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Light>(CoreModuleImage(), "OrvixEngine", "Light", ManagedClassOf<Behaviour>())
            .Method<&Light::get_color>("get_color")
            .Method<&Light::set_color>("set_color")
            .Done();
    return s_Class;
}

KestromClass* Skybox::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Skybox>(CoreModuleImage(), "OrvixEngine", "Skybox", ManagedClassOf<Behaviour>())
            .Method<&Skybox::set_material>("set_material")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_LightRegistrar(
    []
    {
        Light::ManagedClass();
        Skybox::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
