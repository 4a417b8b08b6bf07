// Shared pieces of the GUI element fuzzer and its seed writer.
#include "Modules/TextRendering/Fuzz/GUIElementFuzzSupport.h"

#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up the classes, font engine and null device that GUI elements need, makes one element of a
// chosen kind on request, and takes everything down in a fixed order. The two pointers are
// process-wide, so one scope may live at a time. Elements should be destroyed before the scope
// ends, since its destructor deletes the registry.
ObjectRegistryTestScope* s_Registry = nullptr;
GfxDeviceNull* s_Device = nullptr;
} // namespace

GUIElementFuzzScope::GUIElementFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    // These classes have to be registered before StartFontClassesAndEngine runs, because a class
    // added after the numbering would miss it.
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterMeshClass();
    RegisterGUIElementClass();
    RegisterGUILayerClass();
    RegisterGUITextureClass();
    RegisterGUITextClass();
    // Numbers the classes and starts the font engine.
    StartFontClassesAndEngine();
    s_Device = new GfxDeviceNull();
    SetBackendGfxDevice(s_Device);
    SetGfxDevice(s_Device);
}

GUIElementFuzzScope::~GUIElementFuzzScope()
{
    // The text mesh cache outlives single elements, so it is emptied while the registry, font
    // engine and device still exist.
    FlushTextMeshCache();
    delete s_Registry;
    s_Registry = nullptr;
    TextRendering::CleanupFontEngine();
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    Texture::CleanupClass();
    delete s_Device;
    s_Device = nullptr;
}

Object* GUIElementFuzzScope::NewElement(GUIElementFuzzKind kind)
{
    switch (kind)
    {
    case kFuzzGUITexture:
        return ProduceFuzzObject(GUITexture::GetClassTypeRecord());
    case kFuzzGUIText:
        return ProduceFuzzObject(TextRenderingPrivate::GUIText::GetClassTypeRecord());
    // The layer kind and any value outside the enum both end here, so a new kind needs its own
    // case.
    default:
        return ProduceFuzzObject(GUILayer::GetClassTypeRecord());
    }
}

void GUIElementFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
