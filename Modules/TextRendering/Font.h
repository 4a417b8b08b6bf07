#pragma once
// The font asset (class 128): its stored form, the glyph table every text layout
// searches, and for dynamic fonts the glyphs rendered on demand into its texture.
#include <cstdint>
#include <utility>

#include "Modules/TextRendering/FontFaceCache.h"
#include "Modules/TextRendering/PackingCorners.h"
#include "Modules/TextRendering/PackingOccupancy.h"
#include "Modules/TextRendering/TextFormatChange.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Texture;
class Texture2D;

namespace TextRendering
{
class Font;
class FontImpl;

enum FontStyleBits : int32_t
{
    kStyleBold = 1,
    kStyleItalic = 2,
};

// The convert-case value of a font that renders its glyphs on demand.
const int32_t kDynamicFontConvertCase = -2;
// Requested sizes above this are served at this size.
const int32_t kMaxFontSize = 500;

// Flags returned by the lookups of a static font asked for what it cannot give.
enum FontLimitFlags : uint32_t
{
    kFontSizeOverridden = 1,
    kFontStyleOverridden = 2,
};

// One glyph, found by (index, size, style, scale).
struct CharacterInfo
{
    int32_t index = 0;
    Rectf uv;
    Rectf vert;
    float advance = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    // Pixels stored transposed in the texture.
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class V> void Transfer(V& transfer);
};

// Index ascending (unsigned), size ascending, style descending (unsigned), scale ascending.
bool CharacterInfoKeyLess(const CharacterInfo& a, const CharacterInfo& b);

typedef std::pair<std::pair<uint16_t, uint16_t>, float> KerningEntry;

// The reference to the font's default material, stored as "PPtr<Material>".
struct FontMaterialReference
{
    int32_t instanceID = 0;
};

// A rectangle of the packing block: { x, y, width, height } in block texels.
struct PackedRect
{
    int32_t x, y, width, height;
};

// What an older stored font lacks; the current version lacks nothing.
struct StoredFontVersion
{
    bool first = false;
    bool beforeDescent = false;
    bool gridFonts = false;
};

class FontImpl
{
public:
    FontImpl(MemoryLabel label, Font& owner);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    template <class V> void Transfer(V& transfer, const StoredFontVersion& stored);

    void AwakeAfterLoad(int32_t mode);
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // Glyph lookups; dynamic fonts answer only for glyphs CacheCharacters placed.
    int32_t CharacterToIndex(uint32_t character) const;
    void ApplyStaticFontLimits(int32_t& size, int32_t& style, uint32_t* flags) const;
    bool GetCharacterRenderInfo(uint32_t character, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                                uint32_t* flags, float scale) const;
    float GetCharacterAdvance(uint32_t character, int32_t size, int32_t style, uint32_t* flags, float scale) const;
    bool TouchCachedCharacter(uint32_t character, int32_t size, int32_t style, uint32_t* flags, float scale);
    bool HasCharacter(uint32_t character, int32_t size, int32_t style);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t character, bool flipped, int32_t size,
                          int32_t style, float advance, float scale);
    void RebuildCharacterLookup();
    void InvokeTextureRebuilt();

    // The glyph cache: makes every character of the text available before layout.
    bool CacheCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                         const TextFormatChange* changes, int32_t changeCount, float scale);
    int32_t GetCharacterCountInWidth(const uint16_t* text, int32_t count, int32_t size, int32_t style, float width);
    bool ResetGlyphTexture();
    void GrowGlyphTexture(int32_t glyphSize);
    void ResetPackingBlock();
    bool RectFitsInBlock(const PackedRect& rect) const;
    bool InsideBlock(const PackedRect& rect) const;
    // The texel index made for the current block size (which may change after a reset).
    void SyncOccupancy();
    // Finds a place for a cell of w x h texels (spacing and padding included) in the current block or
    // a later one, slid left and up, and enters it as used; rect is its place in the block (the block
    // being m_BlockIndex). False when no block has room.
    bool PackCell(int32_t w, int32_t h, PackedRect& rect);
    // The first free corner in [from, to) where the cell fits (indexed: through the texel index), or to.
    size_t FindCorner(size_t from, size_t to, int32_t w, int32_t h, bool indexed);
    bool PlaceGlyph(uint32_t character, int32_t size, int32_t style, float scale);
    // Null when nothing was rendered; the outputs are untouched when no face has the character.
    const uint8_t* RenderGlyph(int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance,
                               uint32_t character, int32_t size, float scale, int32_t style);

    // Faces (the font's own bytes, fallbacks, system fonts).
    void LoadFontFromMemory();

    Font& GetOwner() const { return *m_Owner; }
    FontFaceCache& GetFaceCache() { return m_FaceCache; }

    // The serialized fields.
    dynamic_array<KerningEntry> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    // Sorted by the glyph key, no duplicate keys.
    dynamic_array<CharacterInfo> m_CharacterLookup;
    Font* m_Owner;
    dynamic_array<char> m_FontData;
    dynamic_array<core::string> m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;

    // Packing state of the dynamic texture.
    dynamic_array<PackedRect> m_PlacedRects;
    // The free corners in their diagonal order from the block's origin, with the cursor the next search
    // starts from.
    PackingCorners m_FreeCorners;
    // The placed cells again, for the search: those of positive area as texels of the block, the
    // rest (no texel of their own, yet met by the overlap test) in a list.
    PackingOccupancy m_Occupancy;
    dynamic_array<PackedRect> m_EmptyCells;
    // Tests: the search over every placed cell, the reference the indexed one must match.
    bool m_PlainPackingSearch = false;
    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    int32_t m_BlockSize = 1;
    int32_t m_BlockIndex = 0;
    // Where the current block starts in the texture, for the block size, index and texture width named.
    struct BlockOrigin
    {
        int32_t blockSize = 0;
        int32_t blockIndex = -1;
        uint32_t textureWidth = 0;
        int32_t x = 0, y = 0;
    } m_BlockOrigin;

    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    FontFaceCache m_FaceCache;

private:
    const CharacterInfo* FindCharacter(uint32_t character, int32_t size, int32_t style, uint32_t* flags,
                                       float scale) const;
    void InsertIntoLookup(const CharacterInfo& info);
    Texture2D* GetGlyphTexture() const;
    void ConvertLegacyPixelScale();
    void WriteGlyphPixels(Texture2D& texture, int x, int y, int width, int rows, const uint8_t* pixels);
};

class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font)
public:
    Font(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;

    FontMaterialReference GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterialInstanceID(int32_t instanceID) { m_DefaultMaterial.instanceID = instanceID; }
    // The texture, else the default material's "_MainTex" (through SetFontMaterialTextureQuery), else 0.
    int32_t GetTextureInstanceID() const;
    // The object of that instance ID (null for 0), resolved once.
    Object* ResolveTexture() const;
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }

    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }

    FontImpl& GetImpl() const { return *m_Impl; }

protected:
    ~Font() override;

private:
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    FontMaterialReference m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    FontImpl* m_Impl;
};

void RegisterFontClass();

// Every loaded dynamic font: a new, empty texture; the text meshes are generated again.
void ResetAllDynamicFontTextures();
// Drops the generated text meshes and generates every text mesh again (installed by
// the text mesh code; nothing until then).
void RefreshAllTextMeshes();
typedef void (*TextMeshRefreshFunction)();
TextMeshRefreshFunction SetTextMeshRefreshFunction(TextMeshRefreshFunction function);
// Tells managed code that a font's texture was rebuilt (installed by the module that
// owns the managed font class; nothing until then).
typedef void (*FontTextureRebuiltFunction)(Font& font);
FontTextureRebuiltFunction SetFontTextureRebuiltFunction(FontTextureRebuiltFunction function);
// The "_MainTex" texture instance ID of a material (installed by the material code; 0 until then).
typedef int32_t (*FontMaterialTextureQuery)(int32_t materialInstanceID);
FontMaterialTextureQuery SetFontMaterialTextureQuery(FontMaterialTextureQuery query);
} // namespace TextRendering
