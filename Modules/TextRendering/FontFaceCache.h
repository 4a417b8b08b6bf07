#pragma once
// The FreeType faces a dynamic font has opened, by family name and style. Kept free
// of FreeType's headers so that the font record can hold the cache by value.
#include <cstdint>
#include <map>

#include "Runtime/Core/Strings/CoreString.h"

struct FT_FaceRec_;

namespace TextRendering
{
// Style bits: bit 0 bold, bit 1 italic.
struct FontFaceKey
{
    core::string name;
    int32_t style = 0;

    FontFaceKey() = default;
    FontFaceKey(const core::string& inName, int32_t inStyle) : name(inName), style(inStyle) {}
    // Bytewise by name (a shorter common prefix first), then by style.
    bool operator<(const FontFaceKey& other) const;
};

// Owns its faces; an entry may hold no face (a system face that failed to open),
// which keeps the key from being tried again.
class FontFaceCache
{
public:
    FontFaceCache() = default;
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    typedef std::map<FontFaceKey, FT_FaceRec_*> Map;

    bool empty() const { return m_Faces.empty(); }
    size_t size() const { return m_Faces.size(); }
    // Null when the key has no entry; sets found to whether it has one.
    FT_FaceRec_* Find(const FontFaceKey& key, bool& found) const;
    // The entry for the key (created empty when missing).
    FT_FaceRec_*& operator[](const FontFaceKey& key) { return m_Faces[key]; }
    const Map& GetFaces() const { return m_Faces; }
    // Closes every face.
    void Clear();

private:
    Map m_Faces;
};
} // namespace TextRendering
