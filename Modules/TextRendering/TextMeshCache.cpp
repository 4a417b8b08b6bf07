// Text mesh cache entries: lookup by every layout setting, generation into a hidden mesh, cursor
// queries over the stored character positions, and the per-frame sweep.
#include "Modules/TextRendering/TextMeshCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Resources/BuiltinResources.h"

using TextRendering::Font;

namespace
{
// An entry last used in frame 100 survives the sweep of frame 105 and is freed in frame 106.
const int32_t kFramesKept = 5;
// A multiple of four, so the cut never splits a quad: 65532 vertices are 16383 quads, and the
// highest index, 65531, still fits the 16-bit indices.
const uint32_t kMaxMeshVertices = 65532;
// Hidden and never saved.
const uint32_t kHiddenMeshFlags = 61;

// The entries in the order they were made, and an index from their key to the entries of that key
// in the same order: a lookup walks only the entries that can match and finds the one the walk over
// all entries would find first. Made on first use and freed by a flush, so that no static outlives
// the memory manager.
struct TextMeshCacheEntries
{
    // This array owns the entries and byKey only points at them, so whatever adds or frees an
    // entry has to update both.
    dynamic_array<CachedTextMesh*> entries{kMemFont};
    std::unordered_map<uint64_t, std::vector<CachedTextMesh*>> byKey;
};
TextMeshCacheEntries* s_Entries = nullptr;

TextMeshCacheEntries& Entries()
{
    if (s_Entries == nullptr)
        s_Entries = EngineNew<TextMeshCacheEntries>(kMemFont);
    return *s_Entries;
}

// Floats as Matches compares them: both zeros alike. A NaN matches nothing either way.
uint32_t FloatBits(float value)
{
    // -0.0f compares equal to 0.0f but has its sign bit set. Without this step two requests that
    // match would get different keys and never find each other.
    if (value == 0.0f)
        value = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Kept as an ID and not as a pointer, so a font destroyed in the meantime is noticed when the ID
// is resolved. 0 means not found yet.
int32_t s_BuiltinFontID = 0;

int32_t CurrentFrame()
{
    return GetFrameClock().GetFrameCount();
}

Mesh* MakeHiddenMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
    mesh->SetDefaultValues();
    mesh->AwakeAfterLoad(4);
    mesh->SetHideFlags(kHiddenMeshFlags);
    return mesh;
}
} // namespace

Font* GetBuiltinFont()
{
    if (s_BuiltinFontID != 0)
    {
        Object* kept = Object::IDToPointer(s_BuiltinFontID);
        if (kept != nullptr && kept->Is<Font>())
            return static_cast<Font*>(kept);
    }
    BuiltinResources* resources = GetBuiltinResources();
    if (resources == nullptr)
        return nullptr;
    Font* font = static_cast<Font*>(resources->GetResource(Font::GetClassTypeRecord(), "Arial.ttf"));
    // A failed lookup stores 0, so the next call tries again.
    s_BuiltinFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

// A request for any anchor is stored as anchor 0 but keeps its own alignment, so later requests
// with anchor 0 and that alignment can share the entry.
CachedTextMesh::CachedTextMesh(const TextMeshRequest& request, int32_t fontID)
    : m_Font(fontID), m_Anchor(request.anchor == kTextAnchorAny ? 0 : request.anchor),
      m_PixelCorrect(request.pixelCorrect), m_WrapWidth(request.wrapWidth), m_Alignment(request.alignment),
      m_LineSpacing(request.lineSpacing), m_TabSize(request.tabSize), m_RichText(request.richText),
      m_FontSize(request.fontSize), m_PixelGrid(request.pixelGrid), m_FontStyle(request.fontStyle),
      m_Color(request.color), m_Text(kMemFont), m_CursorPositions(kMemFont)
{
    // The text is copied because the request only points at the caller's buffer, which may be a
    // local of the calling function.
    if (request.length > 0)
        m_Text.assign(request.text, request.text + request.length);
    // Stored so that the sweep can find the entry's bucket without rebuilding a request.
    m_Key = KeyOf(request, fontID);
}

// Anchor and alignment are left out on purpose: a request for any anchor may match an entry with
// whatever anchor, so both must reach the same bucket. A new setting compared in Matches can be
// added here only if equal settings always give equal bits.
uint64_t CachedTextMesh::KeyOf(const TextMeshRequest& request, int32_t fontID)
{
    // Every setting is widened to 32 bits, so the hashed block has no padding bytes with undefined
    // contents. The two flags share a word: rich text alone gives 1, both together give 3.
    const uint32_t settings[] = {uint32_t(fontID),
                                 FloatBits(request.wrapWidth),
                                 FloatBits(request.tabSize),
                                 FloatBits(request.lineSpacing),
                                 uint32_t(request.fontSize),
                                 FloatBits(request.pixelGrid),
                                 uint32_t(request.fontStyle),
                                 uint32_t(request.richText) | uint32_t(request.pixelCorrect) << 1,
                                 uint32_t(request.color.r) | uint32_t(request.color.g) << 8 |
                                     uint32_t(request.color.b) << 16 | uint32_t(request.color.a) << 24};
    // The length counts 16-bit units, hence the doubling to bytes. Empty text never touches the
    // pointer and contributes 0.
    const uint64_t text = request.length > 0 ? CityHash64(request.text, size_t(request.length) * 2) : 0;
    // Multiplying by an odd constant is reversible modulo 2^64, so different text hashes stay
    // different before they are mixed with the settings.
    return CityHash64(settings, sizeof(settings)) ^ (text * 0x9E3779B97F4A7C15ull);
}

CachedTextMesh::~CachedTextMesh()
{
    if (m_Mesh != nullptr)
        DestroyAndFreeObject(m_Mesh);
}

// Has the final word on a hit, because different requests can share a key. The request must
// already have gone through the adjustments in GetTextMeshGenerator, since the stored values have.
bool CachedTextMesh::Matches(const TextMeshRequest& request, int32_t fontID) const
{
    if (m_Font != fontID)
        return false;
    if (request.anchor != kTextAnchorAny && (m_Anchor != request.anchor || m_Alignment != request.alignment))
        return false;
    if (m_WrapWidth != request.wrapWidth || m_TabSize != request.tabSize || m_LineSpacing != request.lineSpacing)
        return false;
    // Comparing the lengths first keeps memcmp inside both buffers, and empty text skips it
    // because its pointers may be null.
    if (int32_t(m_Text.size()) != request.length ||
        (request.length > 0 && std::memcmp(m_Text.data(), request.text, size_t(request.length) * 2) != 0))
        return false;
    if (m_FontSize != request.fontSize || m_PixelGrid != request.pixelGrid)
        return false;
    if (m_FontStyle != request.fontStyle || m_RichText != request.richText || m_PixelCorrect != request.pixelCorrect)
        return false;
    return m_Color.r == request.color.r && m_Color.g == request.color.g && m_Color.b == request.color.b &&
           m_Color.a == request.color.a;
}

// Lays out the stored text and splits the result into the hidden mesh, the bounds and the cursor
// positions that the query methods read.
void CachedTextMesh::Generate(Font& font)
{
    m_FontObject = &font;
    const int32_t length = int32_t(m_Text.size());
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // Room for four vertices per character plus one more quad: 10 characters give 44, and empty
    // text still gives 4.
    vertices.resize_initialized(size_t(length) * 4 + 4, UIVertex());

    TextMeshGeneratorSettings settings;
    settings.text = m_Text.data();
    settings.length = length;
    settings.font = &font;
    settings.color = m_Color;
    settings.pixelSize = m_FontSize;
    settings.style = m_FontStyle;
    settings.richText = m_RichText;
    // The wrap width limits lines sideways, while FLT_MAX leaves the height unbounded.
    settings.extents = Vector2f(m_WrapWidth, FLT_MAX);
    settings.scaleFactor = 1.0f;
    settings.sizeRatio = 1.0f;
    settings.lineSpacing = m_LineSpacing;
    settings.pixelGrid = m_PixelGrid;
    settings.alignment = m_Alignment;
    // Converting a float outside the int range is undefined, so the ends are handled first. 4.7
    // becomes 4, anything from 2^31 up becomes INT32_MAX, and a NaN fails both comparisons and
    // becomes 0.
    settings.tabSize = m_TabSize >= 2147483647.0f ? INT32_MAX : (m_TabSize > -2147483648.0f ? int32_t(m_TabSize) : 0);
    settings.pixelSnapping = m_PixelCorrect;
    settings.generateOutOfBounds = false;
    settings.alignByGeometry = false;

    TextMeshGenerator generator(vertices, settings);
    // Prepare has to run before Layout, and the bounds, indices and positions are read only after
    // both.
    generator.Prepare();
    generator.Layout(nullptr);
    m_Bounds = generator.GetBounds();

    if (m_Mesh == nullptr)
        m_Mesh = MakeHiddenMesh();
    else
        m_Mesh->Clear(true);

    // Taken from the array after the layout ran, then capped to what 16-bit indices can address.
    const uint32_t count = std::min<uint32_t>(uint32_t(vertices.size()), kMaxMeshVertices);
    // The mesh takes each channel as its own array, so the generator's interleaved vertices are
    // taken apart here.
    dynamic_array<Vector3f> positions(count, kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(count, kMemTempAlloc);
    dynamic_array<Vector2f> uvs(count, kMemTempAlloc);
    for (uint32_t k = 0; k < count; ++k)
    {
        const UIVertex& v = vertices[k];
        positions[k] = v.position;
        colors[k] = ColorRGBA32(v.color.r, v.color.g, v.color.b, v.color.a);
        uvs[k] = v.uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors32(colors.data(), count);
    m_Mesh->SetUVs(0, &uvs.data()->x, 2, count);

    const int32_t materials = generator.GetMaterialCount();
    // One submesh per material slot, set up before the indices are assigned. A slot without
    // indices still keeps its submesh, so submesh numbers go on matching material slots.
    m_Mesh->SetSubMeshCount(size_t(materials), false);
    for (int32_t slot = 0; slot < materials; ++slot)
    {
        const dynamic_array<uint16_t>& indices = generator.GetIndices(slot);
        if (!indices.empty())
            m_Mesh->SetIndices(indices.data(), indices.size(), uint32_t(slot), kPrimitiveTriangles,
                               Mesh::kIndicesAre16Bit);
    }
    const Rectf& b = m_Bounds;
    // AABB takes a centre and half sizes: bounds at (0, 0) of 10 by 4 become centre (5, 2, 0) and
    // extent (5, 2, 0).
    m_Mesh->SetLocalAABB(AABB(Vector3f(b.x + b.width / 2.0f, b.y + b.height / 2.0f, 0.0f),
                              Vector3f(b.width / 2.0f, b.height / 2.0f, 0.0f)));
    m_Mesh->SetChannelsDirty(
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0), false);
    // Copied because the generator is a local and goes away with this call.
    m_CursorPositions = generator.GetCharacterPositions();
}

Vector2f CachedTextMesh::GetTextOffset(const Rectf& rect) const
{
    // An anchor outside the nine known ones leaves the text where the layout put it.
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0f, 0.0f);
    // Anchors are numbered row by row from the upper left, so 5 is column 2, row 1: middle right.
    const int32_t column = m_Anchor % 3, row = m_Anchor / 3;
    const float h = m_Bounds.height;
    float x = column == 0 ? rect.x : (column == 1 ? rect.x + rect.width / 2.0f : rect.x + rect.width);
    // The row takes the text height into account, while the column uses only the rectangle. For a
    // rectangle at y = 10 with height 100 and text 20 high, the rows start at 10, 50 and 90.
    float y = row == 0 ? rect.y : (row == 1 ? (rect.y + (rect.y + rect.height) - h) / 2.0f : rect.y + rect.height - h);
    if (m_PixelCorrect)
    {
        // Adding a half and flooring rounds halves upwards on both sides of zero, so -2.5 becomes
        // -2 and 2.5 becomes 3. Text moving across the origin therefore steps evenly.
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int32_t index) const
{
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    if (index < 0)
        index = 0;
    else
    {
        // The text length itself is a valid index: it is the caret position after the last
        // character.
        index = std::min(index, int32_t(m_Text.size()));
        // Index 16382 gives 65532 and passes; 16383 gives 65536 and is clamped. The 64-bit product
        // cannot overflow for a large index.
        if (int64_t(index) * 4 + 4 > 65535)
            index = kMaxTextMeshCharacters;
    }
    // A layout cut short holds fewer positions than characters.
    index = std::min(index, int32_t(m_CursorPositions.size()) - 1);
    // Stored positions are in layout space, so the same offset that places the drawn text has to
    // be added.
    const Vector2f offset = GetTextOffset(rect);
    return Vector2f(m_CursorPositions[index].x + offset.x, m_CursorPositions[index].y + offset.y);
}

float CachedTextMesh::LineHeight() const
{
    float height = m_FontObject != nullptr ? m_FontObject->GetLineSpacing() : 0.0f;
    const int32_t fontSize = m_FontObject != nullptr ? m_FontObject->GetFontSize() : 0;
    // The font's spacing belongs to its own size and is scaled to the requested one: spacing 23 at
    // size 20 becomes 46 at size 40. The cap of 500 matches the one applied to requests. A size of
    // 0 keeps the font's spacing as it is.
    if (m_FontSize != 0 && fontSize != 0)
        height = height * float(std::min(m_FontSize, 500)) / float(fontSize);
    if (m_PixelCorrect)
        height = std::floor(height + 0.5f);
    return height;
}

// A binary search over the cursor positions, which relies on them being in reading order: lines
// from top to bottom, and left to right within a line.
int32_t CachedTextMesh::GetCursorIndex(const Rectf& rect, const Vector2f& point) const
{
    if (m_CursorPositions.empty())
        return 0;
    const Vector2f offset = GetTextOffset(rect);
    // Moves the point into layout space, the reverse of what GetCursorPosition does.
    const float px = point.x - offset.x, py = point.y - offset.y;
    const float lineHeight = LineHeight();
    const dynamic_array<Vector2f>& p = m_CursorPositions;
    const int32_t last = int32_t(p.size()) - 1;
    int32_t lo = 0, hi = last;
    for (;;)
    {
        const int32_t mid = (lo + hi) / 2;
        const float y = p[mid].y;
        bool right = false;
        // Three cases by line. With a line height of 20 and py = 25, a character at y = 0 is on a
        // line above the point and the search goes on to the right, y = 20 is on the point's line,
        // and y = 40 is below it and sends the search left.
        if (y <= py - lineHeight)
            right = true;
        else if (y <= py)
        {
            const int32_t next = mid < last ? mid + 1 : mid;
            // When the next position is on another line, a far edge stands in for it, so points
            // well beyond the line's end still pick its last position.
            const float nextEdge = p[next].y == y ? p[next].x : 10000.0f;
            // A position owns the span between the midpoints to its neighbours. With positions at
            // 0, 10 and 20, the middle one covers 5 to 15: px = 12 returns it, while px = 16 moves
            // right.
            if ((p[mid].x + nextEdge) / 2.0f < px)
                right = true;
            else
            {
                const int32_t previous = mid > 0 ? mid - 1 : 0;
                // The mirror case: the first position of a line also catches points far to its
                // left.
                const float previousEdge = p[previous].y == y ? p[previous].x : -10000.0f;
                if ((p[mid].x + previousEdge) / 2.0f <= px)
                    return mid;
            }
        }
        if (right)
        {
            lo = mid + 1;
            // The range is used up and hi still names the last candidate, so a point below all the
            // text yields the last position.
            if (mid >= hi)
                break;
            continue;
        }
        hi = mid - 1;
        // Nothing is left to the left of mid. hi is now mid - 1, the position just before the
        // point, or -1 when the point precedes the first position.
        if (!(lo < mid))
            break;
    }
    // Turns that -1 into the first index.
    return std::max(hi, 0);
}

// Returns an entry owned by the cache. Callers may read it but must not free it or hold it across
// frames without asking again, because a sweep or a flush deletes it.
CachedTextMesh* GetTextMeshGenerator(const TextMeshRequest& asked)
{
    TextMeshRequest request = asked;
    Font* font = request.font != nullptr ? request.font : GetBuiltinFont();
    // Without any font nothing can be laid out: no entry, nothing drawn.
    if (font == nullptr)
        return nullptr;
    const bool dynamic = font->GetImpl().IsDynamic();
    // Worked out before the size and style are reset below, since the warning that needs it comes
    // only after the lookup.
    const bool overridden = !dynamic && (request.fontSize != 0 || request.fontStyle != 0);
    // Size and style have no effect on a font that is not dynamic, so they are zeroed: requests
    // for sizes 20 and 30 then share one entry.
    if (!dynamic)
    {
        request.fontSize = 0;
        request.fontStyle = 0;
    }
    request.fontSize = std::min(request.fontSize, 500);
    // Settles the alignment from the anchor's column before the lookup, so anchor 5 gives 5 % 3 =
    // 2. Asking for 2 outright then finds the same entry.
    if (request.anchor >= 0 && request.anchor <= 8 && request.alignment == kTextAlignFromAnchor)
        request.alignment = request.anchor % 3;

    const int32_t fontID = font->GetInstanceID();
    TextMeshCacheEntries& cache = Entries();
    // Computed after the adjustments above; hashing the request as asked would give equal layouts
    // different keys.
    const uint64_t key = CachedTextMesh::KeyOf(request, fontID);
    auto bucket = cache.byKey.find(key);
    if (bucket != cache.byKey.end())
    {
        for (CachedTextMesh* entry : bucket->second)
        {
            if (entry->Matches(request, fontID))
            {
                // Marks the entry as used in this frame, which is what keeps the sweep from
                // freeing it.
                entry->Touch(CurrentFrame());
                return entry;
            }
        }
    }
    // Reached only when a new entry is made, so text drawn every frame does not repeat the warning
    // while its entry stays cached.
    if (overridden)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    // Built from the adjusted request under the same font ID, so its stored key equals the one
    // just looked up.
    CachedTextMesh* entry = EngineNew<CachedTextMesh>(kMemFont, request, fontID);
    entry->Generate(*font);
    entry->Touch(CurrentFrame());
    cache.entries.push_back(entry);
    cache.byKey[key].push_back(entry);
    return entry;
}

void SweepTextMeshCache()
{
    if (s_Entries == nullptr)
        return;
    dynamic_array<CachedTextMesh*>& entries = s_Entries->entries;
    const int32_t frame = CurrentFrame();
    // Walking from the back means an erase only shifts entries already visited. The test runs
    // before the decrement, so the unsigned counter ends cleanly at 0, also for an empty array.
    for (size_t k = entries.size(); k-- > 0;)
    {
        CachedTextMesh* entry = entries[k];
        if (frame - entry->GetLastUsedFrame() <= kFramesKept)
            continue;
        // The entry leaves the index before it is freed: its key is still needed here, and a
        // pointer left in the bucket would be followed by the next lookup.
        auto bucket = s_Entries->byKey.find(entry->GetKey());
        if (bucket != s_Entries->byKey.end())
        {
            std::vector<CachedTextMesh*>& same = bucket->second;
            same.erase(std::find(same.begin(), same.end(), entry));
            // Empty buckets are dropped, or text that changes constantly would leave one behind
            // for every string it ever showed.
            if (same.empty())
                s_Entries->byKey.erase(bucket);
        }
        EngineDelete(entry, kMemFont);
        entries.erase(entries.begin() + k);
    }
}

void FlushTextMeshCache()
{
    if (s_Entries == nullptr)
        return;
    // Frees every entry together with its mesh, so any pointer obtained from GetTextMeshGenerator
    // earlier is invalid afterwards.
    for (CachedTextMesh* entry : s_Entries->entries)
        EngineDelete(entry, kMemFont);
    EngineDelete(s_Entries, kMemFont);
    // Back to the unused state; the next request creates a fresh cache.
    s_Entries = nullptr;
}

size_t GetTextMeshCacheSize()
{
    return s_Entries != nullptr ? s_Entries->entries.size() : 0;
}
