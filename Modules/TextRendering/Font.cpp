// The font asset: construction, stored form with the conversions of older data,
// the glyph lookup and what runs after a load.
#include "Modules/TextRendering/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/TextRendering/FontFaces.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// Stores the reference under the type name of a material pointer, though memory holds only an
// instance ID; TransferPPtr does the conversion.
template <> struct SerializeTraits<TextRendering::FontMaterialReference>
{
    static const char* GetTypeString(const TextRendering::FontMaterialReference* = nullptr) { return "PPtr<Material>"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(TextRendering::FontMaterialReference& data, V& transfer)
    {
        TransferPPtr(data.instanceID, transfer);
    }
};

// A stored glyph is 44 bytes; counts are checked against the bytes left before arrays grow.
template <> struct SerializeTraits<TextRendering::CharacterInfo>
{
    static const char* GetTypeString(const TextRendering::CharacterInfo* = nullptr) { return "CharacterInfo"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    // The 44 bytes are index 4, two rectangles of four floats 32, advance 4, and flipped 1 padded
    // to 4.
    static constexpr uint32_t kMinStreamSize = 44;
    template <class V> static void Transfer(TextRendering::CharacterInfo& data, V& transfer)
    {
        data.Transfer(transfer);
    }
};

namespace TextRendering
{
namespace
{
const TransferMetaFlags kHidden = kFieldHiddenFlag;
// Grids of more cells than this are refused: the oldest fonts held at most a few hundred.
const int64_t kMaxGridCells = 65536;

// The three hooks stay null until set, and each use tests for that, so a font works without text
// meshes, listeners or materials.
TextMeshRefreshFunction s_TextMeshRefresh = nullptr;
FontTextureRebuiltFunction s_TextureRebuilt = nullptr;
FontMaterialTextureQuery s_MaterialTexture = nullptr;

// One cell of the legacy per-character advance table.
typedef std::pair<int32_t, float> LegacyAdvance;

// Two keys are the same when neither sorts before the other, so this cannot disagree with the
// order the lookup is searched by.
bool SameKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return !CharacterInfoKeyLess(a, b) && !CharacterInfoKeyLess(b, a);
}
} // namespace

// The order of m_CharacterLookup: index, size, style, scale. The binary searches and insertions
// below all depend on it, so a change here must apply to them alike. Indices compare as unsigned,
// which puts -1 after every other index.
bool CharacterInfoKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return uint32_t(a.index) < uint32_t(b.index);
    if (a.size != b.size)
        return a.size < b.size;
    // Styles sort downward: of two glyphs with equal index and size, style 3 comes before style 0.
    if (a.style != b.style)
        return uint32_t(a.style) > uint32_t(b.style);
    return a.scale < b.scale;
}

template <class V> void CharacterInfo::Transfer(V& transfer)
{
    transfer.SetVersion(2);
    const bool storedBeforeAdvance = transfer.IsVersionAtMost(1);
    // The index is signed in memory but is stored under the name of an unsigned type, which is why
    // the type is spelled out.
    transfer.TransferWithTypeString(index, "index", "unsigned int");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    // Size, style, scale and last used frame are not stored, so a read resets them. Size 0 stands
    // for the font's own size, which RebuildCharacterLookup fills in before the glyph is used as a
    // key.
    if constexpr (V::IsReading() || V::IsSafeRead())
    {
        size = 0;
        style = 0;
        scale = 1.0f;
        lastUsedFrame = 0;
        // Version 1 data has no advance; the width of the glyph's rectangle takes its place.
        if (storedBeforeAdvance)
            advance = vert.width;
    }
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(CharacterInfo)

// ---------------------------------------------------------------------------------------------
// Font

ObjectTypeInfo Font::s_TypeRecord;

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Built by placement new in memory of the font's own label, so the destructor has to undo both
    // steps by hand.
    m_Impl = new (ENGINE_MALLOC(label, sizeof(FontImpl))) FontImpl(label, *this);
}

Font::~Font()
{
    const MemoryLabel label = GetMemoryLabel();
    // The implementation is destroyed explicitly and its memory then returned under the label it
    // was allocated with; a plain delete would skip that label.
    m_Impl->~FontImpl();
    ENGINE_FREE(label, m_Impl);
}

void Font::SetDefaultValues()
{
    NamedObject::SetDefaultValues();
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

void Font::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    m_Impl->AwakeAfterLoad(mode);
}

// The font's own texture wins if its ID still resolves to an object. Otherwise the default
// material is asked through the hook, and 0 means neither gave a texture.
int32_t Font::GetTextureInstanceID() const
{
    if (m_Texture.GetInstanceID() != 0 && static_cast<Texture*>(m_Texture) != nullptr)
        return m_Texture.GetInstanceID();
    if (m_DefaultMaterial.instanceID != 0 && s_MaterialTexture != nullptr)
        return s_MaterialTexture(m_DefaultMaterial.instanceID);
    return 0;
}

// Follows the same order as GetTextureInstanceID but returns the object, so an own texture that no
// longer resolves falls through to the material's.
Object* Font::ResolveTexture() const
{
    if (m_Texture.GetInstanceID() != 0)
        if (Object* texture = PPtrResolveInstanceID(m_Texture.GetInstanceID()))
            return texture;
    if (m_DefaultMaterial.instanceID != 0 && s_MaterialTexture != nullptr)
        return PPtrResolveInstanceID(s_MaterialTexture(m_DefaultMaterial.instanceID));
    return nullptr;
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // The order of the transfers below is the stored layout. A change to it needs a new version
    // and a conversion of the older data.
    transfer.SetVersion(5);
    // Only the safe reader meets older data.
    StoredFontVersion stored;
    // The flags overlap: version 3 data sets gridFonts and beforeDescent, version 4 only
    // beforeDescent, and version 1 all three.
    stored.first = transfer.IsVersionAtMost(1);
    stored.beforeDescent = transfer.IsVersionAtMost(4);
    stored.gridFonts = transfer.IsVersionAtMost(3);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    if constexpr (TransferFunction::IsSafeRead())
    {
        // Version 1 line spacing lacks the base of 1, so a stored 0.1 becomes 1.1. If the field
        // was absent, the value in memory is left alone.
        if (stored.first && transfer.DidReadLastProperty())
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

    // The size is a float in the data but an int in memory, so it passes through a local.
    float storedSize = float(m_FontSize);
    transfer.Transfer(storedSize, "m_FontSize", kHidden);
    // The cast drops the fraction, so 12.9 reads as 12. Casting a float outside the int range is
    // undefined in C++, hence the test first; NaN and infinity fail isfinite, and the largest
    // float that passes is 2147483520.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsSafeRead())
    {
        // The size divides pixel sizes later on; a value no int32 holds is refused.
        if (std::isfinite(storedSize) && storedSize > -2147483648.0f && storedSize < 2147483648.0f)
            m_FontSize = int32_t(storedSize);
        else
        {
            ErrorString("Font size out of range; the font is read with size 0.");
            m_FontSize = 0;
        }
    }
    transfer.Transfer(m_Texture, "m_Texture", kHidden);
    transfer.Align();
    // The implementation's fields follow directly in the same data, and it gets the version flags
    // because its conversions depend on the font's version, not on one of its own.
    m_Impl->Transfer(transfer, stored);
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

template <class TransferFunction> void FontImpl::Transfer(TransferFunction& transfer, const StoredFontVersion& stored)
{
    // Read ahead of the glyphs because the grid conversion below subtracts this offset from
    // character codes.
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");

    // A dynamic font's glyphs belong to its texture of this run: never stored, and
    // what a file holds is dropped.
    if constexpr (TransferFunction::IsWriting())
    {
        if (IsDynamic())
        {
            // An empty array is written in place of the glyphs, so the field keeps its place in
            // the layout.
            dynamic_array<CharacterInfo> empty(kMemTempAlloc);
            transfer.Transfer(empty, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else if constexpr (TransferFunction::IsReading() || TransferFunction::IsSafeRead())
    {
        if (IsDynamic())
        {
            // The glyphs are still read, into a temporary, because the fields after them can only
            // be found once these bytes are consumed.
            dynamic_array<CharacterInfo> dropped(kMemTempAlloc);
            transfer.Transfer(dropped, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Align();

    transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map", kHidden);

    // A negative value marks glyphs still in the old grid units; AwakeAfterLoad converts them when
    // it sees the sign.
    transfer.Transfer(m_PixelScale, "m_PixelScale", kHidden);
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
    {
        // Up to version 3 a font could be a plain grid of equal cells. Its glyphs are generated
        // here from the column and row counts.
        if (stored.gridFonts)
        {
            bool gridFont = false;
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                int32_t countX = 0, countY = 0;
                dynamic_array<LegacyAdvance> advances(kMemTempAlloc);
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(advances, "m_PerCharacterKerning");
                // The product is formed in 64 bits, since 65536 x 65536 would overflow an int. A
                // grid of 256 x 256 is just allowed.
                if (countX <= 0 || countY <= 0 || int64_t(countX) * countY > kMaxGridCells)
                    ErrorString("Font grid is out of range; the grid's glyphs are not read.");
                else
                {
                    // The column count is kept with its sign turned: ConvertLegacyPixelScale needs
                    // it together with the texture's width, and only looks the texture up after
                    // the load.
                    m_PixelScale = -float(countX);
                    const int32_t cells = countX * countY;
                    m_CharacterRects.reserve(m_CharacterRects.size() + size_t(cells));
                    for (int32_t i = 0; i < cells; ++i)
                    {
                        // Both fit in 16 bits because the grid has at most 65536 cells, so the
                        // highest column or row is 65535.
                        const uint16_t column = uint16_t(i % countX);
                        const uint16_t row = uint16_t(i / countX);
                        CharacterInfo info;
                        info.index = i;
                        info.uv.x = float(column) / float(countX);
                        info.uv.width = 1.0f / float(countX);
                        // Row 0 is the top of the texture while v counts upward. In a grid of 16 x
                        // 8, cell 17 is column 1, row 1: x is 0.0625, top is 0.875 and y is 0.75.
                        const float top = 1.0f - float(row) / float(countY);
                        info.uv.y = top - 1.0f / float(countY);
                        info.uv.height = 1.0f / float(countY);
                        // One unit wide and one high, with negative height; the conversion after
                        // the load scales it to pixels.
                        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
                        info.advance = 1.0f;
                        // The advance table is keyed by character code, the grid by cell: with a
                        // start offset of 32, code 65 belongs to cell 33. The scan does not stop
                        // at a match, so the last of several entries for one code counts.
                        for (const LegacyAdvance& advance : advances)
                            if (advance.first - m_AsciiStartOffset == i)
                                info.advance = advance.second;
                        m_CharacterRects.push_back(info);
                    }
                }
            }
        }
    }

    transfer.Transfer(m_FontData, "m_FontData", kHidden);
    transfer.Align();
    transfer.Transfer(m_Ascent, "m_Ascent", kHidden);
    // Data up to version 4 has no descent, so it is derived from the ascent and the line spacing
    // that Font::Transfer has already read: 14 and 18 give -4.
    if (!stored.beforeDescent)
        transfer.Transfer(m_Descent, "m_Descent", kHidden);
    else
        m_Descent = m_Ascent - m_Owner->GetLineSpacing();
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kHidden);
    transfer.Transfer(m_FontNames, "m_FontNames", kHidden);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kHidden);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

void RegisterFontClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Font::s_TypeRecord, NamedObject::GetClassTypeRecord(), "Font", "TextRendering",
                                  kClassIDFont, sizeof(Font), &ProduceObjectOfClass<Font>, false);
    // The font engine's start and clean-up hang on the class registration, so they run with the
    // type and not with a single font.
    desc.initCallback = &InitializeFontEngine;
    desc.cleanupCallback = &CleanupFontEngine;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_FontRegistrar(&RegisterFontClass);

// ---------------------------------------------------------------------------------------------
// FontImpl: lookups

FontImpl::FontImpl(MemoryLabel label, Font& owner)
    : m_KerningValues(label), m_CharacterRects(label), m_CharacterLookup(label), m_Owner(&owner), m_FontData(label),
      m_FontNames(label), m_FallbackFonts(label), m_PlacedRects(label),
      m_EmptyCells(label)
{
    ResetPackingBlock();
}

FontImpl::~FontImpl() = default;

// Turns a character code into a glyph index. With m_ConvertCase 2 or 1 the low byte is folded to
// lower or upper case and then read as a signed byte: 0xE9 becomes -23, and higher bits are
// dropped. With 2 and a start offset of 32, 'A' (65) becomes 97 and gives index 65. Other values
// leave the code whole.
int32_t FontImpl::CharacterToIndex(uint32_t character) const
{
    int32_t code = int32_t(character);
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        const uint32_t low = character & 0xFFu;
        uint32_t converted = character;
        if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            converted = character + 32;
        else if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            converted = character - 32;
        code = int32_t(int8_t(uint8_t(converted & 0xFFu)));
    }
    // Subtracted as unsigned so that it wraps instead of overflowing: code 32 with offset 65 gives
    // -33.
    return int32_t(uint32_t(code) - uint32_t(m_AsciiStartOffset));
}

// A static font has glyphs of one size and no style, so other wishes are replaced in the caller's
// variables. The flags are added to what is already set, and a null pointer means the caller does
// not ask.
void FontImpl::ApplyStaticFontLimits(int32_t& size, int32_t& style, uint32_t* flags) const
{
    if (IsDynamic())
        return;
    if (size != m_Owner->GetFontSize())
    {
        size = m_Owner->GetFontSize();
        if (flags != nullptr)
            *flags |= kFontSizeOverridden;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= kFontStyleOverridden;
    }
}

const CharacterInfo* FontImpl::FindCharacter(uint32_t character, int32_t size, int32_t style, uint32_t* flags,
                                             float scale) const
{
    CharacterInfo key;
    key.index = CharacterToIndex(character);
    // Zero is replaced before the static limits are applied, so asking a static font for size 0
    // raises no size flag as long as its own size is within kMaxFontSize.
    if (size == 0)
        size = m_Owner->GetFontSize();
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    ApplyStaticFontLimits(size, style, flags);
    key.size = size;
    key.style = style;
    key.scale = scale;
    const CharacterInfo* end = m_CharacterLookup.end();
    // lower_bound gives the first entry not below the key, which may be a different glyph, so the
    // match is checked. The pointer returned points into the lookup and holds only until the
    // lookup next changes.
    const CharacterInfo* found = std::lower_bound(m_CharacterLookup.begin(), end, key, CharacterInfoKeyLess);
    if (found != end && SameKey(*found, key))
        return found;
    return nullptr;
}

bool FontImpl::GetCharacterRenderInfo(uint32_t character, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                      bool& flipped, uint32_t* flags, float scale) const
{
    const CharacterInfo* info = FindCharacter(character, size, style, flags, scale);
    if (info == nullptr)
    {
        // The outputs are cleared on a miss as well, so a caller that ignores the result draws an
        // empty rectangle and not leftover values.
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return false;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
    return true;
}

float FontImpl::GetCharacterAdvance(uint32_t character, int32_t size, int32_t style, uint32_t* flags, float scale) const
{
    const CharacterInfo* info = FindCharacter(character, size, style, flags, scale);
    // Tracking scales the advance here, not in the stored glyph: 10 with a tracking of 1.1 gives
    // 11. A missing glyph takes no room.
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

bool FontImpl::TouchCachedCharacter(uint32_t character, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    const CharacterInfo* info = FindCharacter(character, size, style, flags, scale);
    if (info == nullptr)
        return false;
    // The frame is not part of the key, so changing it in place keeps the lookup sorted.
    const_cast<CharacterInfo*>(info)->lastUsedFrame = GetFrameClock().GetFrameCount();
    return true;
}

// A dynamic font claims each code from 32 up without looking, since its glyphs are made on demand.
// A static font has only what is in the lookup, and a hit also marks that glyph as used.
bool FontImpl::HasCharacter(uint32_t character, int32_t size, int32_t style)
{
    if (IsDynamic())
        return character >= 32;
    return TouchCachedCharacter(character, size, style, nullptr, 1.0f);
}

void FontImpl::InsertIntoLookup(const CharacterInfo& info)
{
    // The glyph cache places the glyphs of a text in key order: after the last is the common case.
    if (m_CharacterLookup.empty() || CharacterInfoKeyLess(m_CharacterLookup.back(), info))
    {
        m_CharacterLookup.push_back(info);
        return;
    }
    CharacterInfo* end = m_CharacterLookup.end();
    // Out of order glyphs are inserted at their sorted place, which moves the entries behind them.
    // On a duplicate key the first entry stays.
    CharacterInfo* at = std::lower_bound(m_CharacterLookup.begin(), end, info, CharacterInfoKeyLess);
    if (at != end && SameKey(*at, info))
        return;
    m_CharacterLookup.insert(at, info);
}

void FontImpl::AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t character, bool flipped, int32_t size,
                                int32_t style, float advance, float scale)
{
    CharacterInfo info;
    // Stored relative to the start offset, as CharacterToIndex computes it, but without its case
    // conversion.
    info.index = int32_t(character - uint32_t(m_AsciiStartOffset));
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size == 0 ? m_Owner->GetFontSize() : size;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = GetFrameClock().GetFrameCount();
    info.flipped = flipped;
    // The glyph is kept twice: in the list that is transferred and in the sorted lookup. Both are
    // separate copies, so a later change to one does not reach the other.
    m_CharacterRects.push_back(info);
    InsertIntoLookup(info);
}

void FontImpl::RebuildCharacterLookup()
{
    m_CharacterLookup.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // Index -1 means "my position in the list": entry 5 becomes index 5. This and the size
        // below are key fields, so both are filled in before the insertion.
        if (info.index == -1)
            info.index = int32_t(i);
        if (info.size == 0)
            info.size = m_Owner->GetFontSize();
        InsertIntoLookup(info);
    }
}

void FontImpl::InvokeTextureRebuilt()
{
    if (s_TextureRebuilt != nullptr)
        s_TextureRebuilt(*m_Owner);
}

void FontImpl::ConvertLegacyPixelScale()
{
    float pixelScale = 1.0f;
    Texture* texture = static_cast<Texture*>(PPtr<Texture>(m_Owner->GetTextureInstanceID()));
    // With 16 columns m_PixelScale is -16; on a texture 256 wide the scale becomes 0.0625, so the
    // unit quad grows to 16 x 16 pixels. Without a texture the scale stays 1.
    if (texture != nullptr && texture->GetDataWidth() > 0)
        pixelScale = -m_PixelScale / float(texture->GetDataWidth());
    // The new scale is positive, so a second awake does not convert the glyphs again.
    m_PixelScale = pixelScale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf(0.0f, 0.0f, 1.0f / pixelScale, -1.0f / pixelScale);
        info.advance = info.advance / pixelScale;
    }
    // The line spacing was in cell units as well: 1.1 / 0.0625 gives 17.6.
    m_Owner->SetLineSpacing(m_Owner->GetLineSpacing() / pixelScale);
}

void FontImpl::AwakeAfterLoad(int32_t mode)
{
    // The conversion must come before the rebuild, because the lookup copies the glyphs and would
    // keep the old units.
    if (m_PixelScale < 0.0f)
        ConvertLegacyPixelScale();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        // A dynamic font needs at least one name, so a font stored without any gets a default one
        // and an error is logged.
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back(core::string("Arial"));
        }
        LoadFontFromMemory();
        ResetGlyphTexture();
        // Mode 0 reports the rebuilt texture and also refreshes the text meshes below; mode 1 only
        // reports, and mode 2 only refreshes.
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// ---------------------------------------------------------------------------------------------
// Hooks

void RefreshAllTextMeshes()
{
    if (s_TextMeshRefresh != nullptr)
        s_TextMeshRefresh();
}

// Returns the hook it replaces so that the caller can put it back; null turns the refresh off.
TextMeshRefreshFunction SetTextMeshRefreshFunction(TextMeshRefreshFunction function)
{
    TextMeshRefreshFunction previous = s_TextMeshRefresh;
    s_TextMeshRefresh = function;
    return previous;
}

FontTextureRebuiltFunction SetFontTextureRebuiltFunction(FontTextureRebuiltFunction function)
{
    FontTextureRebuiltFunction previous = s_TextureRebuilt;
    s_TextureRebuilt = function;
    return previous;
}

// With no query set, a font lacking a texture of its own reports none, even when it has a default
// material.
FontMaterialTextureQuery SetFontMaterialTextureQuery(FontMaterialTextureQuery query)
{
    FontMaterialTextureQuery previous = s_MaterialTexture;
    s_MaterialTexture = query;
    return previous;
}
} // namespace TextRendering
