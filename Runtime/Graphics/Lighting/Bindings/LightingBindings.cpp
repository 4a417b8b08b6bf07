// Each call finds the native light or skybox behind its wrapper (a null or dead one raises the
// managed null-reference exception) and forwards to it.
#include "Runtime/Graphics/Lighting/Bindings/LightingBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

// Exposes the light's colour and the skybox's material to managed code. Colours cross by pointer,
// so the getter fills storage owned by the caller and the setter reads from it. The module's
// registration step only queues RegisterLightingInternalCalls, and the names are bound when the
// queued registrations run.
void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* value)
{
    *value = GetNativeOrRaise<Light>(self).GetColor();
}

void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrRaise<Light>(self).SetColor(*value);
}

void Skybox_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // The checked cast turns a wrapper around any other class into null, so a wrong argument takes
    // the same path as a null one and raises nothing. Only self can raise.
    GetNativeOrRaise<Skybox>(self).SetMaterial(dynamic_object_cast<Material>(GetCachedPtrFromScriptingObject(material)));
}

void RegisterLightingInternalCalls()
{
    RegisterInternalCall("OrvixEngine.Light::INTERNAL_get_color",
                         reinterpret_cast<const void*>(&Light_CUSTOM_INTERNAL_get_color));
    RegisterInternalCall("OrvixEngine.Light::INTERNAL_set_color",
                         reinterpret_cast<const void*>(&Light_CUSTOM_INTERNAL_set_color));
    RegisterInternalCall("OrvixEngine.Skybox::set_material",
                         reinterpret_cast<const void*>(&Skybox_Set_Custom_PropMaterial));
}

void RegisterLightingBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Without this check a second registration step would queue the same function twice.
    if (!registrations.IsRegistered(&RegisterLightingInternalCalls))
        registrations.Register(&RegisterLightingInternalCalls);
}

void RegisterLightingBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterLightingBindings);
}
