// Font faces: the FreeType library over the engine's memory, each font's face
// cache, the search through names, fallback fonts and system fonts, and the
// metrics a dynamic font takes from its faces.
#include "Modules/TextRendering/FontFaces.h"

#include <cstring>
#include <map>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_BITMAP_H

#include "Modules/TextRendering/FontGlyphCache.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

namespace TextRendering
{
namespace
{
// Finds and opens the FreeType faces that fonts draw with, and reads ascent and line spacing from
// them. A request goes from a name list through GetFontFaceWithCharacter to GetFontFace, which
// tries the font's own cache, then the caches of its fallback fonts, then LoadSystemFontFace.
// System fonts are resolved once into a table shared by all fonts, while open faces belong to the
// cache of the font that opened them. InitializeFontEngine has to run before a face can be opened,
// and the caches have to be emptied before CleanupFontEngine, because closing the library destroys
// its faces.
typedef std::map<FontFaceKey, SystemFontEntry> SystemFontTable;
typedef std::set<core::string> ScannedFontFiles;

// Null until InitializeFontEngine succeeds and again after cleanup; the code that opens faces
// tests it and treats null as a face that failed to open.
FT_Library s_Library = nullptr;
// Must outlive s_Library, which allocates and frees through it.
FT_Memory s_MemoryRecord = nullptr;
bool s_FreeTypeStarted = false;
// Maps a requested name and style to a file and face index. An entry with an empty path records
// that the font is known to be missing, so the system is not asked again.
SystemFontTable* s_SystemFonts = nullptr;
// Paths whose faces are already in the table, so that a font file is opened for scanning once.
ScannedFontFiles* s_ScannedFiles = nullptr;
dynamic_array<core::string>* s_FallbackNames = nullptr;
bool s_FallbackNamesBuilt = false;
int32_t s_SystemFontQueries = 0;
SystemFontSource* s_SystemFontSource = nullptr;

// Serves as the family name when the font's bytes carry none. It goes into both m_FontNames and
// the cache key, so a search by name still reaches the face.
const char* const kUnreadableFontName = "Unreadeable font name.";

void* FontEngineAlloc(FT_Memory, long size)
{
    return ENGINE_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}

void FontEngineFree(FT_Memory, void* block)
{
    ENGINE_FREE(kMemFont, block);
}

// FreeType also passes the current size, which the engine's allocator does not need; the alignment
// has to match that of FontEngineAlloc.
void* FontEngineRealloc(FT_Memory, long, long newSize, void* block)
{
    return ENGINE_REALLOC_ALIGNED(kMemFont, block, size_t(newSize), 16);
}

// Style flags of a face as style bits: bold to bit 0, italic to bit 1.
int32_t StyleBitsOfFace(long styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) != 0 ? kStyleBold : 0) |
           ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0 ? kStyleItalic : 0);
}

void CreateSystemFontTables()
{
    if (s_SystemFonts == nullptr)
        s_SystemFonts = EngineNew<SystemFontTable>(kMemFont);
    if (s_ScannedFiles == nullptr)
        s_ScannedFiles = EngineNew<ScannedFontFiles>(kMemFont);
}

// Uses insert, so an entry already present wins: when two files hold the same family and style,
// the one scanned first stays.
void AddSystemFontEntry(const FontFaceKey& key, const SystemFontEntry& entry)
{
    s_SystemFonts->insert(std::make_pair(key, entry));
}

// Assigns rather than inserts, so it replaces an existing entry for the key, unlike
// AddSystemFontEntry.
SystemFontEntry RecordMissingSystemFont(const FontFaceKey& key)
{
    SystemFontEntry missing;
    (*s_SystemFonts)[key] = missing;
    return missing;
}

// Handles a request the system answered with a different family name. For example, a request for
// "Foo Bold" with style 0, answered as family "Foo" in bold, looks up ("Foo", 1) and copies its
// path and face index to ("Foo Bold", 0). The file must have been scanned before, since the family
// entry comes from that scan.
SystemFontEntry AliasSystemFont(const FontFaceKey& key, const SystemFontInfo& info)
{
    const FontFaceKey family(info.familyName, (info.bold ? kStyleBold : 0) | (info.italic ? kStyleItalic : 0));
    SystemFontTable::const_iterator found = s_SystemFonts->find(family);
    if (found != s_SystemFonts->end())
    {
        const SystemFontEntry entry = found->second;
        (*s_SystemFonts)[key] = entry;
        return entry;
    }
    // The scan gave no such family and style, so both keys are marked missing and later requests
    // for either end at the table.
    const SystemFontEntry missing;
    (*s_SystemFonts)[family] = missing;
    (*s_SystemFonts)[key] = missing;
    return missing;
}

bool ReadFontFileFaceInfo(const core::string& path, int32_t faceIndex, core::string& familyName, long& styleFlags,
                          long& faceFlags, long& faceCount)
{
    FT_Face face = nullptr;
    if (s_Library == nullptr || FT_New_Face(s_Library, path.c_str(), faceIndex, &face) != 0)
        return false;
    // Reported before the name is checked, so an unnamed first face does not stop the scan of the
    // remaining faces in a collection.
    faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        // Copied now because the string belongs to the face, which is closed below.
        familyName = face->family_name;
        styleFlags = face->style_flags;
        faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void ScanSystemFontFile(const core::string& path)
{
    // Starts at 1 so that face 0 is tried; opening it then supplies the real count. A collection
    // of three faces is read at indices 0, 1 and 2, while a file that cannot be opened leaves the
    // count at 1 and ends the loop.
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        core::string family;
        long styleFlags = 0, faceFlags = 0;
        // Bitmap-only faces are left out; ScaledMetric divides by units_per_EM, which is
        // meaningful for scalable faces.
        if (ReadFontFileFaceInfo(path, int32_t(i), family, styleFlags, faceFlags, faceCount) &&
            (faceFlags & FT_FACE_FLAG_SCALABLE) != 0)
        {
            SystemFontEntry entry;
            entry.path = path;
            entry.faceIndex = int32_t(i);
            AddSystemFontEntry(FontFaceKey(family, StyleBitsOfFace(styleFlags)), entry);
        }
    }
}

// Removes the first occurrence of part; true when there was one.
bool RemoveFirst(core::string& name, const char* part)
{
    const size_t at = name.find(part);
    if (at == core::string::npos)
        return false;
    name.erase(at, strlen(part));
    return true;
}

// Converts font units to pixels at the face's current size, so FT_Set_Pixel_Sizes must come first.
// With 2000 units per em and a size of 20 pixels, a value of 1900 gives 1900 * 20 / 2000 = 19.
float ScaledMetric(long value, FT_Face face)
{
    return float(value) * float(face->size->metrics.y_ppem) / float(face->units_per_EM);
}
} // namespace

// Orders both the face caches and the system font table. The style counts only between equal
// names, so ("Foo", 2) comes before ("Foo Bold", 0).
bool FontFaceKey::operator<(const FontFaceKey& other) const
{
    const int order = name.compare(other.name);
    if (order != 0)
        return order < 0;
    return style < other.style;
}

FontFaceCache::~FontFaceCache()
{
    Clear();
}

FT_FaceRec_* FontFaceCache::Find(const FontFaceKey& key, bool& found) const
{
    Map::const_iterator it = m_Faces.find(key);
    found = it != m_Faces.end();
    return found ? it->second : nullptr;
}

// Needs the library to be still running. Entries without a face are skipped, and emptying the map
// lets the destructor call this again without closing a face twice.
void FontFaceCache::Clear()
{
    for (Map::value_type& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    m_Faces.clear();
}

// Returns the previous source so that a caller can put it back; ownership does not pass here.
// Install the source before the first font search: fallback names already built and fonts already
// recorded as missing are not looked up again until CleanupFontEngine drops them.
SystemFontSource* SetSystemFontSource(SystemFontSource* source)
{
    SystemFontSource* previous = s_SystemFontSource;
    s_SystemFontSource = source;
    return previous;
}

SystemFontSource* GetSystemFontSource()
{
    return s_SystemFontSource;
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return s_Library;
}

// Builds the library by hand instead of through FT_Init_FreeType so that its memory comes from the
// engine. Returns 0 on success; on failure both the record and the library are left null, so a
// later start can try again.
static FT_Error InitFreeTypeLibrary(FT_Library& library)
{
    s_MemoryRecord = static_cast<FT_Memory>(
        AllocateMemory(sizeof(*s_MemoryRecord), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (s_MemoryRecord == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    s_MemoryRecord->user = nullptr;
    s_MemoryRecord->alloc = &FontEngineAlloc;
    s_MemoryRecord->free = &FontEngineFree;
    s_MemoryRecord->realloc = &FontEngineRealloc;
    const FT_Error error = FT_New_Library(s_MemoryRecord, &library);
    if (error != 0)
    {
        ENGINE_FREE(kMemFont, s_MemoryRecord);
        s_MemoryRecord = nullptr;
        library = nullptr;
        return error;
    }
    // FT_New_Library creates a library without font drivers; without this call no font format
    // could be opened.
    FT_Add_Default_Modules(library);
    return 0;
}

void InitializeFontEngine()
{
    if (s_FallbackNames == nullptr)
        s_FallbackNames = EngineNew<dynamic_array<core::string>>(kMemFont, kMemFont);
    // A start while the library runs (a caller's own start, then the font class's) keeps it: a new
    // one would lose it, and the faces made from it.
    if (s_Library == nullptr && InitFreeTypeLibrary(s_Library) != 0)
        ErrorString("Could not initialize FreeType");
    // Set even when the library failed to start; CleanupFontEngine therefore tests the library and
    // the record separately.
    s_FreeTypeStarted = true;
    // Lets glyph records stored with a "width" field load into "advance".
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void CleanupFontEngine()
{
    ReleaseGlyphConversionBitmap();
    if (s_FreeTypeStarted)
    {
        // The library goes before its memory record, because closing it still frees blocks through
        // that record. FT_Done_Library does not free the record itself.
        if (s_Library != nullptr)
            FT_Done_Library(s_Library);
        s_Library = nullptr;
        if (s_MemoryRecord != nullptr)
            ENGINE_FREE(kMemFont, s_MemoryRecord);
        s_MemoryRecord = nullptr;
        s_FreeTypeStarted = false;
    }
    EngineDelete(s_SystemFonts, kMemFont);
    s_SystemFonts = nullptr;
    EngineDelete(s_ScannedFiles, kMemFont);
    s_ScannedFiles = nullptr;
    EngineDelete(s_FallbackNames, kMemFont);
    s_FallbackNames = nullptr;
    s_FallbackNamesBuilt = false;
    s_SystemFontQueries = 0;
}

// Builds the list on first use and keeps it until cleanup. The order is the search order: the
// fixed names, then those of the platform, then "LastResort". The reference is valid until
// CleanupFontEngine.
const dynamic_array<core::string>& GetFallbackFontNames()
{
    if (s_FallbackNames == nullptr)
        s_FallbackNames = EngineNew<dynamic_array<core::string>>(kMemFont, kMemFont);
    if (!s_FallbackNamesBuilt)
    {
        s_FallbackNamesBuilt = true;
        static const char* const kNames[] = {
            "Arial",         "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
            "Malgun Gothic", "MS Gothic",        "Nirmala UI"};
        for (const char* name : kNames)
            s_FallbackNames->push_back(core::string(name));
        if (s_SystemFontSource != nullptr)
            s_SystemFontSource->GetPlatformFallbackFontNames(*s_FallbackNames);
        s_FallbackNames->push_back(core::string("LastResort"));
    }
    return *s_FallbackNames;
}

// Resolves the key through the table, asking the system only for a key not seen before, and opens
// the resulting file into the cache. The cache must not already hold a face for the key, as it
// would be overwritten without being closed; GetFontFace checks this first.
FT_FaceRec_* LoadSystemFontFace(FontFaceCache& cache, const FontFaceKey& key)
{
    CreateSystemFontTables();
    SystemFontEntry entry;
    SystemFontTable::const_iterator known = s_SystemFonts->find(key);
    if (known != s_SystemFonts->end())
        entry = known->second;
    else
    {
        SystemFontInfo info;
        // Counts requests that the table could not answer, including those made with no source
        // installed.
        ++s_SystemFontQueries;
        if (s_SystemFontSource != nullptr)
            info = s_SystemFontSource->GetSystemFontInfo(key.name, (key.style & kStyleBold) != 0,
                                                         (key.style & kStyleItalic) != 0);
        if (info.filePath.empty())
            entry = RecordMissingSystemFont(key);
        else if (s_ScannedFiles->count(info.filePath) != 0)
            entry = key.name == info.familyName ? RecordMissingSystemFont(key) : AliasSystemFont(key, info);
        else
        {
            ScanSystemFontFile(info.filePath);
            s_ScannedFiles->insert(info.filePath);
            if (key.name == info.familyName)
            {
                // The file may hold the family without the requested style. If ("Foo", 1) is
                // wanted and the scan adds just ("Foo", 0), the key is recorded as missing, and
                // the caller may then retry with style 0.
                SystemFontTable::const_iterator scanned = s_SystemFonts->find(key);
                entry = scanned != s_SystemFonts->end() ? scanned->second : RecordMissingSystemFont(key);
            }
            else
                entry = AliasSystemFont(key, info);
        }
    }
    // A missing font gets no cache entry; the table answers the next request for it.
    if (entry.path.empty())
        return nullptr;
    // The entry is created before the file is opened, so a failure leaves a null face under the
    // key and GetFontFace does not try the file again.
    FT_Face& face = cache[key];
    face = nullptr;
    if (s_Library == nullptr || FT_New_Face(s_Library, entry.path.c_str(), entry.faceIndex, &face) != 0)
        face = nullptr;
    return face;
}

// Fallback fonts contribute just the faces they have already opened; none is opened on their
// behalf. A face found there stays owned by that font's cache and must not be closed or stored by
// the caller.
FT_FaceRec_* GetFontFace(FontFaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks)
{
    bool found = false;
    FT_FaceRec_* face = cache.Find(key, found);
    // Tests found rather than the face, because a null face here means an earlier attempt failed.
    if (found)
        return face;
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        face = fallback->GetImpl().GetFaceCache().Find(key, found);
        if (found)
            return face;
    }
    return LoadSystemFontFace(cache, key);
}

FT_FaceRec_* GetFontFaceWithCharacter(FontFaceCache& cache, const FontFaceKey& key,
                                      const dynamic_array<PPtr<Font>>& fallbacks, uint32_t character)
{
    FT_Face face = GetFontFace(cache, key, fallbacks);
    // FreeType returns glyph index 0 for a character the face does not map.
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // Falls back from any styled face to the regular one, so the result may lack the requested
    // style. The recursion ends after one step, since it passes style 0.
    if (key.style != 0)
        return GetFontFaceWithCharacter(cache, FontFaceKey(key.name, 0), fallbacks, character);
    return nullptr;
}

FT_FaceRec_* FindFontFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                                      const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t character)
{
    for (const core::string& name : names)
    {
        if (FT_FaceRec_* face = GetFontFaceWithCharacter(cache, FontFaceKey(name, style), fallbacks, character))
            return face;
        // Reads style words out of the name and turns them into bits: "Foo Bold Italic" with style
        // 0 becomes "Foo" with style 3. Bits already requested are kept. A name without such words
        // repeats the first search.
        core::string plain = name;
        int32_t plainStyle = style;
        if (RemoveFirst(plain, " Bold"))
            plainStyle |= kStyleBold;
        if (RemoveFirst(plain, " Italic"))
            plainStyle |= kStyleItalic;
        if (FT_FaceRec_* face = GetFontFaceWithCharacter(cache, FontFaceKey(plain, plainStyle), fallbacks, character))
            return face;
    }
    for (const core::string& name : GetFallbackFontNames())
        if (FT_FaceRec_* face = GetFontFaceWithCharacter(cache, FontFaceKey(name, style), fallbacks, character))
            return face;
    return nullptr;
}

// Takes the metrics from the first name that opens a regular face and ignores later names. When
// none does, it returns false with both outputs untouched. The face keeps the pixel size set here.
bool GetMetricsFromFontFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                             const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const core::string& name : names)
    {
        FT_Face face = GetFontFace(cache, FontFaceKey(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(pixelSize), 0);
        ascent = ScaledMetric(face->ascender, face);
        lineSpacing = ScaledMetric(face->height, face);
        return true;
    }
    return false;
}

Font* GetBuiltinFont()
{
    BuiltinResources* resources = GetBuiltinResources();
    if (resources == nullptr)
        return nullptr;
    return static_cast<Font*>(resources->GetResource(Font::GetClassTypeRecord(), "Arial.ttf"));
}

int32_t GetSystemFontQueryCount()
{
    return s_SystemFontQueries;
}

// Includes aliases and entries for missing fonts, so it can exceed the number of usable fonts.
size_t GetSystemFontTableSize()
{
    return s_SystemFonts != nullptr ? s_SystemFonts->size() : 0;
}

// Opens the font's own bytes once, while its cache is still empty, then fills in the ascent and
// line spacing if they are not known yet. FreeType reads from m_FontData without copying it, so
// the array must not change or move while these faces are open.
void FontImpl::LoadFontFromMemory()
{
    if (!m_FontData.empty() && m_FaceCache.empty())
    {
        FT_Face face = nullptr;
        if (s_Library == nullptr || FT_New_Memory_Face(s_Library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                                       FT_Long(m_FontData.size()), 0, &face) != 0)
            ErrorString("Failed to load font from memory");
        else
        {
            const core::string family =
                face->family_name != nullptr ? core::string(face->family_name) : core::string(kUnreadableFontName);
            // The font's own family goes first, so name searches reach the embedded face before a
            // system font.
            if (m_FontNames.empty() || m_FontNames[0] != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = StyleBitsOfFace(face->style_flags);
            m_FaceCache[FontFaceKey(family, style)] = face;
            // Regular requests, including the metrics below and the retry for a missing character,
            // use style 0. Without this second entry, embedded bytes that are bold would send them
            // to fallback or system fonts. The bytes are opened again because each cache entry
            // closes its own face.
            if (style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(s_Library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                       FT_Long(m_FontData.size()), 0, &regular) == 0)
                {
                    FT_Face& slot = m_FaceCache[FontFaceKey(family, 0)];
                    if (slot != nullptr)
                        FT_Done_Face(slot);
                    slot = regular;
                }
            }
        }
    }
    // Zero means not measured yet. The font's own names are tried first, then the shared fallback
    // names, and finally the values of the built-in font are copied, unless this is that font.
    if (m_Ascent == 0.0f)
    {
        float lineSpacing = m_Owner->GetLineSpacing();
        if (GetMetricsFromFontFaces(m_FaceCache, m_FontNames, m_Owner->GetFontSize(), m_FallbackFonts, m_Ascent,
                                    lineSpacing) ||
            GetMetricsFromFontFaces(m_FaceCache, GetFallbackFontNames(), m_Owner->GetFontSize(), m_FallbackFonts,
                                    m_Ascent, lineSpacing))
            m_Owner->SetLineSpacing(lineSpacing);
        else if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != m_Owner)
        {
            m_Ascent = builtin->GetImpl().m_Ascent;
            m_Owner->SetLineSpacing(builtin->GetLineSpacing());
        }
    }
}
} // namespace TextRendering
