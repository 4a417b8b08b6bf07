// The legacy GUI's internal calls (see GUIBindings.h).
#include "Runtime/Graphics/GUI/Bindings/GUIBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

// Bridges managed GUI calls to native components: a call turns its self wrapper into a GUILayer or
// GUITexture, raising if it can't, then works on that object. Objects go back as the wrapper
// looked up by instance ID, or null, while vectors and colours travel by pointer.
// RegisterGUIBindingsModule starts the chain: its step lists a callback, and that callback binds
// the functions to their managed names.
ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* element = GetNativeOrRaise<GUILayer>(self).HitTest(Vector2f(screenPosition->x, screenPosition->y));
    return element != nullptr ? GetScriptingWrapperForInstanceID(element->GetInstanceID()) : nullptr;
}

// Only self can raise here: a failed cast of the argument gives null, which is passed on to
// SetTexture as an ordinary value.
void GUITexture_Set_Custom_PropTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    GetNativeOrRaise<GUITexture>(self).SetTexture(
        dynamic_object_cast<Texture>(GetCachedPtrFromScriptingObject(texture)));
}

void GUITexture_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrRaise<GUITexture>(self).SetColor(*value);
}

// The colour is written only after self has resolved, so a raise leaves the caller's value
// untouched.
void GUITexture_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* value)
{
    *value = GetNativeOrRaise<GUITexture>(self).GetColor();
}

ScriptingObjectPtr GUITexture_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    Texture* texture = GetNativeOrRaise<GUITexture>(self).GetTexture();
    return texture != nullptr ? GetScriptingWrapperForInstanceID(texture->GetInstanceID()) : nullptr;
}

// The casts to const void* drop the signatures, so the compiler can't catch a mismatch: names,
// parameters and return types must be kept in step with the managed declarations by hand.
void RegisterGUIInternalCalls()
{
    RegisterInternalCall("OrvixEngine.GUILayer::INTERNAL_CALL_HitTest",
                         reinterpret_cast<const void*>(&GUILayer_CUSTOM_INTERNAL_CALL_HitTest));
    RegisterInternalCall("OrvixEngine.GUITexture::set_texture",
                         reinterpret_cast<const void*>(&GUITexture_Set_Custom_PropTexture));
    RegisterInternalCall("OrvixEngine.GUITexture::INTERNAL_set_color",
                         reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_set_color));
    RegisterInternalCall("OrvixEngine.GUITexture::INTERNAL_get_color",
                         reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_get_color));
    RegisterInternalCall("OrvixEngine.GUITexture::get_texture",
                         reinterpret_cast<const void*>(&GUITexture_Get_Custom_PropTexture));
}

namespace
{
void RegisterGUIBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // The check keeps the callback listed once even if this step runs again.
    if (!registrations.IsRegistered(&RegisterGUIInternalCalls))
        registrations.Register(&RegisterGUIInternalCalls);
}
} // namespace

void RegisterGUIBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterGUIBindings);
}
