#pragma once
// The classes a font needs and the font engine, started as the text tests, fuzzers and benchmarks
// start them inside their own object registry (the player gets them from its module registration),
// and a dynamic font read from a font file.
#include <cstdio>
#include <vector>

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

// A dynamic font over the bytes of a font file, with the texture given, awake; null when the file
// cannot be read. The object registry owns it (the caller destroys it with its other objects).
inline TextRendering::Font* MakeDynamicFontFromFile(const char* path, int32_t size, Texture2D* texture,
                                                    const char* name)
{
    std::vector<char> bytes;
    if (FILE* file = std::fopen(path, "rb"))
    {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + read);
        std::fclose(file);
    }
    if (bytes.empty())
        return nullptr;
    TextRendering::Font* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::GetClassTypeRecord(), TextRendering::Font::GetClassTypeRecord(), 0,
                        kMemFont, kCreateObjectDefault));
    font->SetDefaultValues();
    font->SetName(name);
    font->SetTexture(PPtr<Texture>(texture));
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->SetFontSize(size);
    for (char c : bytes)
        impl.m_FontData.push_back(c);
    impl.m_FontNames.push_back(core::string(name));
    font->AwakeAfterLoad(0);
    return font;
}
