// The text tests' fixture and the hand-made static font.
#include "Modules/TextRendering/Tests/TextTestSupport.h"

#include <cfloat>

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

using namespace TextRendering;

// Builds the world the text tests run in and the font they lay out. SetUp registers the object
// types, then starts the font engine and installs the fixture's own device and clock; TearDown
// flushes the text mesh cache before the registry goes. Static and dynamic fonts share one builder
// that loads this glyph table, where a negative height makes a quad run downwards: 'a' starts at y
// 7 and ends at 0. LayoutRun drives a generator once and copies its results out, so tests can read
// them after the generator is gone.
const TestFontGlyph kTestFontGlyphs[4] = {
    {'a', 6.0f, Rectf(1.0f, 7.0f, 4.0f, -7.0f), Rectf(0.0f, 0.0f, 0.25f, 0.5f), false},
    {'b', 5.0f, Rectf(0.0f, 8.0f, 5.0f, -8.0f), Rectf(0.25f, 0.0f, 0.25f, 0.5f), false},
    {' ', 3.0f, Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f), false},
    {'W', 9.0f, Rectf(0.0f, 8.0f, 9.0f, -8.0f), Rectf(0.5f, 0.0f, 0.5f, 0.25f), true},
};

void TextTest::SetUp()
{
    ResetTextureDeviceCaps();
    m_Scope = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterMeshClass();
    RegisterFontClass();
    // Indices are assigned once all six classes above are registered, so a class added to this
    // fixture belongs before this call.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    InitializeFontEngine();
    SetBackendGfxDevice(&m_Device);
    SetGfxDevice(&m_Device);
    SetFrameClock(&m_Clock);
}

void TextTest::TearDown()
{
    // Cached meshes are dropped while the object registry they were made under still exists.
    FlushTextMeshCache();
    delete m_Scope;
    m_Scope = nullptr;
    CleanupFontEngine();
    // The clock and the device are members of the fixture, so the global pointers are cleared
    // here, before those members are destroyed.
    SetFrameClock(nullptr);
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    Texture::CleanupClass();
    ResetTextureDeviceCaps();
}

Font* TextTest::NewStaticFont(const char* name)
{
    return NewTestStaticFont(name);
}

Font* NewTestStaticFont(const char* name)
{
    Font* font = static_cast<Font*>(
        Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
    font->SetDefaultValues();
    font->SetName(name);
    font->SetFontSize(10);
    font->SetLineSpacing(12.0f);
    FontImpl& impl = font->GetImpl();
    impl.m_Ascent = 8.0f;
    impl.m_Descent = -2.0f;
    impl.m_CharacterPadding = 1;
    for (const TestFontGlyph& glyph : kTestFontGlyphs)
        impl.AddCharacterInfo(glyph.uv, glyph.vert, glyph.character, glyph.flipped, 0, 0, glyph.advance, 1.0f);
    impl.m_KerningValues.push_back(KerningEntry(std::make_pair(uint16_t(0), uint16_t('a')), -2.0f));
    impl.m_KerningValues.push_back(KerningEntry(std::make_pair(uint16_t('a'), uint16_t('b')), -1.0f));
    return font;
}

Font* TextTest::NewDynamicFont(int32_t size, const char* name)
{
    Font* font = NewStaticFont(name);
    // The font keeps the four static glyphs, so its character rects start out filled; only this
    // marker and the size differ.
    font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    font->SetFontSize(size);
    return font;
}

std::u16string Utf16(const char* ascii)
{
    std::u16string text;
    // Going through uint8_t prevents sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* c = ascii; *c != 0; ++c)
        text.push_back(char16_t(uint8_t(*c)));
    return text;
}

LayoutRun::LayoutRun(Font* font, const std::u16string& text, const TextMeshGeneratorSettings& base)
{
    dynamic_array<UIVertex> destination(kMemTempAlloc);
    // Room for four vertices per character plus four more, so "ab" gets 12.
    destination.resize_initialized(text.size() * 4 + 4, UIVertex());
    TextMeshGeneratorSettings settings = base;
    settings.text = reinterpret_cast<const uint16_t*>(text.data());
    settings.length = int32_t(text.size());
    settings.font = font;
    TextMeshGenerator generator(destination, settings);
    generator.Prepare();
    fitted = generator.Layout(&errorWord);
    bounds = generator.GetBounds();
    vertexCount = generator.GetVertexCount();
    materialCount = generator.GetMaterialCount();
    // Only the vertices the generator reports are copied; the rest of the buffer is default
    // filler.
    vertices.assign(destination.begin(), destination.begin() + vertexCount);
    positions.assign(generator.GetCharacterPositions().begin(), generator.GetCharacterPositions().end());
    widths.assign(generator.GetCharacterWidths().begin(), generator.GetCharacterWidths().end());
    lines.assign(generator.GetLines().begin(), generator.GetLines().end());
    for (int32_t slot = 0; slot < kMaxTextMaterials; ++slot)
    {
        const dynamic_array<uint16_t>& list = generator.GetIndices(slot);
        indices.emplace_back(list.begin(), list.end());
    }
}
