#pragma once
// The classes a font needs and the font engine, started as the text tests, fuzzers and benchmarks
// start them inside their own object registry (the player gets them from its module registration).
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

inline void StartFontClassesAndEngine()
{
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    TextRendering::RegisterFontClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    TextRendering::InitializeFontEngine();
}
