#pragma once
// Where an atlas placed one packed sprite, and the atlas's table of those records
// keyed by the sprite's render-data key (an open-addressing table whose empty
// marker is the all-zero key).
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Texture2D;

// A sprite's identity inside the atlases that pack it.
typedef std::pair<GUID, int64_t> SpriteRenderDataKey;

struct SpriteAtlasData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    Vector2f atlasRectOffset = Vector2f(0.0f, 0.0f);
    Vector4f uvTransform = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;

    static const char* GetTypeString() { return "SpriteAtlasData"; }
    template <class V> void Transfer(V& transfer);
};

template <> struct SerializeTraits<SpriteAtlasData>
{
    static const char* GetTypeString(const SpriteAtlasData* = nullptr) { return "SpriteAtlasData"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    // Two 12-byte references and fourteen 4-byte words.
    static constexpr uint32_t kMinStreamSize = 80;
    template <class V> static void Transfer(SpriteAtlasData& data, V& transfer) { data.Transfer(transfer); }
};

// SpookyHash of the key's 24 bytes (seeds 0), its four 32-bit words folded by exclusive or.
uint32_t HashSpriteRenderDataKey(const SpriteRenderDataKey& key);

// The placement records of an atlas. Reads insert into a fresh table; the first
// record of a key stays, and the all-zero key (the table's empty marker) is dropped.
class SpriteAtlasDataMap
{
public:
    SpriteAtlasDataMap();
    ~SpriteAtlasDataMap();
    SpriteAtlasDataMap(const SpriteAtlasDataMap&) = delete;
    SpriteAtlasDataMap& operator=(const SpriteAtlasDataMap&) = delete;

    // Back to an empty table of the smallest size.
    void Clear();
    // False when the key is the empty marker or already present.
    bool Insert(const SpriteRenderDataKey& key, const SpriteAtlasData& data);
    const SpriteAtlasData* Find(const SpriteRenderDataKey& key) const;
    size_t GetCount() const;
    size_t GetBucketCount() const;

    // A "map" of "pair" entries, written in bucket order; nothing is aligned after it.
    template <class V> void Transfer(V& transfer);

private:
    struct Table;
    Table* m_Table;
};

template <> struct SerializeTraits<SpriteAtlasDataMap>
{
    static const char* GetTypeString(const SpriteAtlasDataMap* = nullptr) { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(SpriteAtlasDataMap& data, V& transfer) { data.Transfer(transfer); }
};
