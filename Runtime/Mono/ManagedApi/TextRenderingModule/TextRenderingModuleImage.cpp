// The text module's image and the registration of its classes.
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"

#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Defines the text module's managed image and its enum records, all over int32, and gathers them
// with the module's classes in one definition function. Each enum accessor builds its record on
// the first call and returns that same record afterwards, so the accessors may be called in any
// order. The definition function is handed to a registrar object built during static
// initialisation.
KestromImage* TextRenderingModuleImage()
{
    return KestromDefineImage(kTextRenderingModuleImage);
}

namespace OrvixEngine
{
KestromClass* TextAnchorClass()
{
    // The initializer runs once even when several threads make the first call, as C++ guarantees
    // for local statics.
    static KestromClass* s_Class =
        KestromDefineEnum(TextRenderingModuleImage(), "OrvixEngine", "TextAnchor", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* FontStyleClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(TextRenderingModuleImage(), "OrvixEngine", "FontStyle", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* HorizontalWrapModeClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(TextRenderingModuleImage(), "OrvixEngine", "HorizontalWrapMode", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* VerticalWrapModeClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(TextRenderingModuleImage(), "OrvixEngine", "VerticalWrapMode", KestromCorlib().int32Class);
    return s_Class;
}

namespace
{
void DefineTextRenderingModule()
{
    // The results are dropped: the calls are made for their effect of building the records.
    TextRenderingModuleImage();
    TextAnchorClass();
    FontStyleClass();
    HorizontalWrapModeClass();
    VerticalWrapModeClass();
    Font::ManagedClass();
    Font::FontTextureRebuildCallbackClass();
    Font::TextureRebuiltHandlerClass();
    GUIText::ManagedClass();
    TextMesh::ManagedClass();
    TextGenerationSettings::ManagedClass();
    UICharInfo::ManagedClass();
    UILineInfo::ManagedClass();
    TextGenerator::ManagedClass();
}
const KestromImageRegistrar s_TextRenderingModuleImageRegistrar(&DefineTextRenderingModule);
} // namespace
} // namespace OrvixEngine
