// Shared pieces of the font fuzzer and its seed writer.
#include "Modules/TextRendering/Fuzz/FontFuzzSupport.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up the registry, font classes, font engine and null device that a font needs, and takes
// them down again. Both pointers are shared by the whole process, so one FontFuzzScope may live at
// a time: a second constructor would overwrite them, and the first destructor to run would clear
// them for both.
ObjectRegistryTestScope* s_Registry = nullptr;
GfxDeviceNull* s_Device = nullptr;
} // namespace

FontFuzzScope::FontFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    StartFontClassesAndEngine();
    s_Device = new GfxDeviceNull();
    SetBackendGfxDevice(s_Device);
    SetGfxDevice(s_Device);
}

FontFuzzScope::~FontFuzzScope()
{
    // The registry goes while the engine and the device are still up. The device is freed last,
    // once both global device pointers are null and the texture class has cleaned up.
    delete s_Registry;
    s_Registry = nullptr;
    TextRendering::CleanupFontEngine();
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    Texture::CleanupClass();
    delete s_Device;
    s_Device = nullptr;
}

TextRendering::Font* FontFuzzScope::NewFont()
{
    return static_cast<TextRendering::Font*>(ProduceFuzzObject(TextRendering::Font::GetClassTypeRecord()));
}

void FontFuzzScope::Destroy(TextRendering::Font* font)
{
    DestroyObjectImmediate(font, true);
}
