#pragma once
// The output textures one realtime lightmap atlas shares among its systems (irradiance,
// directionality, the systems' static RGBX data), and AtlasedSystem, the engine's system object, which
// marks them for upload once the kit has committed a solve into them.
//
// The kit worker writes atlas pixels and then the flags; the main thread reads and clears the flags
// and uploads. The flags are atomics (release after the commit, acquire exchange before the upload),
// and a commit and an upload of one atlas never overlap: both hold the atlas's lock. The pixel memory
// is taken once, when a texture is made, and never reallocated or unshared while systems are bound.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "StandIns/GIKit/EnlightenUpdateManager.h"

class Texture2D;

struct AtlasTextures
{
    int32_t textures[3] = {};   // instance IDs of the Texture2D of output 0, 1, 2 (0 = none)
    uint8_t* pixels[3] = {};    // each texture's pixel memory, taken when it was made
    int32_t rowBytes[3] = {};
    int32_t formats[3] = {};
    std::atomic<uint8_t> needsUpload[3] = {};
    std::atomic<uint8_t> hasContent[3] = {};
    std::atomic<int32_t> useCount{1};
    std::atomic<int32_t> creationGuard{1};
    std::mutex commitLock;

    Texture2D* GetTexture(int32_t index) const;
    // Creates texture `index` (size x size, `format`) unless one of that size and format resolves.
    // False when it cannot be made.
    bool EnsureTexture(int32_t index, int32_t size, int32_t format);
    // Uploads every texture marked for upload; true when one was uploaded.
    bool UploadMarked();
    // Destroys the three textures; refused with an error while systems still use the atlas.
    bool ReleaseTextures();
};

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem(const Geo::GeoGuid& guid, const Enlighten::RadSystemCore* core) : CpuSystem(guid, core) {}
    // Drops the output references the system holds on its atlas.
    ~AtlasedSystem() override;
    // On the kit worker after a solve: commit the pending output under the atlas's lock, then mark both
    // outputs for upload.
    void UpdateOutputTextures() override;

    AtlasTextures* GetAtlas() const { return m_Atlas; }
    // Records one output reference the system took on the atlas (the caller counted it in useCount).
    void AddAtlasReference(AtlasTextures* atlas)
    {
        m_Atlas = atlas;
        ++m_References;
    }

private:
    AtlasTextures* m_Atlas = nullptr;
    int32_t m_References = 0;
};
