// The legacy GUI elements' calls into the engine.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIElements.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// These calls give the legacy GUI texture its colour and image by handing the object to the
// engine, and they describe the three element classes to the managed runtime. A colour crosses by
// pointer and a texture as a plain object pointer. Nothing is cached here, so a getter asks the
// engine again on each call. The registrar at the end has the classes built for the module's
// image.
const InstanceInternalCall<void(GUITexture*, Color*)> s_GetColor("OrvixEngine.GUITexture::INTERNAL_get_color");
const InstanceInternalCall<void(GUITexture*, Color*)> s_SetColor("OrvixEngine.GUITexture::INTERNAL_set_color");
const InstanceInternalCall<Texture*(GUITexture*)> s_GetTexture("OrvixEngine.GUITexture::get_texture");
const InstanceInternalCall<void(GUITexture*, Texture*)> s_SetTexture("OrvixEngine.GUITexture::set_texture");
} // namespace

Color GUITexture::get_color()
{
    // The engine writes its answer through the pointer; the zero start gives the variable a
    // defined value before the call.
    Color color{};
    s_GetColor(this, &color);
    return color;
}

void GUITexture::set_color(Color value)
{
    // The address is that of this call's own copy of the colour, so it is valid only until the
    // call returns.
    s_SetColor(this, &value);
}

Texture* GUITexture::get_texture()
{
    return s_GetTexture(this);
}

void GUITexture::set_texture(Texture* value)
{
    s_SetTexture(this, value);
}

KestromClass* GUIElement::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUIElement>(IMGUIModuleImage(), "OrvixEngine", "GUIElement", ManagedClassOf<Behaviour>())
            .Done();
    return s_Class;
}

KestromClass* GUITexture::ManagedClass()
{
    // The parent is GUIElement, which itself derives from Behaviour, matching the C++ inheritance.
    static KestromClass* s_Class = ManagedClassDefinition<GUITexture>(IMGUIModuleImage(), "OrvixEngine", "GUITexture",
                                                                      ManagedClassOf<GUIElement>())
                                       .Method<&GUITexture::get_color>("get_color")
                                       .Method<&GUITexture::set_color>("set_color")
                                       .Method<&GUITexture::get_texture>("get_texture")
                                       .Method<&GUITexture::set_texture>("set_texture")
                                       .Done();
    return s_Class;
}

KestromClass* GUILayer::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUILayer>(IMGUIModuleImage(), "OrvixEngine", "GUILayer", ManagedClassOf<Behaviour>())
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_GUIElementsRegistrar(
    []
    {
        // The results are dropped on purpose: a first call builds the class and keeps it in a
        // function static, so later calls return the same record.
        GUIElement::ManagedClass();
        GUITexture::ManagedClass();
        GUILayer::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
