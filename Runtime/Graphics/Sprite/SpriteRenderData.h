#pragma once
// What a sprite draws with: the placement of its pixels in the texture, how
// positions map to texture coordinates, its mesh in a shared copy-on-write
// geometry block and the device copy of that mesh in a shared buffer set.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/References/PPtr.h"

class MeshBuffers;
class SharedGeometry;
class Texture2D;

class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // A counted reference the caller releases.
    SharedGeometry* AcquireGeometry();
    // The same, after making the geometry this render data's own.
    SharedGeometry* AcquireUniqueGeometry();
    // Copies the geometry when anyone else holds it.
    void UnshareGeometry();
    const SharedGeometry& GetGeometry() const { return *m_Geometry; }

    // A counted reference on the device buffer set, for render nodes of a frame in flight.
    MeshBuffers* AcquireBuffers();
    const MeshBuffers& GetBuffers() const { return *m_Buffers; }
    // A new empty set when anyone else holds the current one; the old set keeps its buffers.
    void UnshareBuffers();
    // Deletes the device buffers of a private set and marks everything for rebuilding.
    void ReleaseDeviceBuffers();

    // Texture coordinates from positions when they are dirty (or forced) and the texture resolves.
    void RegenerateUVs(bool force, const Vector2f& pivot, const Rectf& spriteRect);
    // Fresh device buffers in a private set when they are dirty.
    void UploadToDevice();
    // Null when the reference is null or does not resolve.
    Texture2D* GetTexture() const;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    // The stored form; reading replaces the fields and the geometry in place. Damaged geometry is
    // read as empty, and what was wrong is kept for the owner to report.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // What the last read found wrong with the geometry (null when nothing), cleared by the call.
    const char* TakeLoadDamage() { return std::exchange(m_LoadDamage, nullptr); }

    // n vertices with the present channels plus position and first texture coordinate.
    void ResizeVertices(uint32_t count);
    // n 16-bit indices (2n bytes).
    void ResizeIndices(uint32_t count);

    // Bits 2 to 5 of the packing settings: 0 as generated, 1 mirror u, 2 mirror v, 3 both.
    int GetPackingRotation() const { return int((settingsRaw >> 2) & 0xF); }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    Vector2f atlasRectOffset = Vector2f(-1.0f, -1.0f);
    // u = pos.x * x + y, v = pos.y * z + w, in texture pixels.
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    bool uvsDirty = true;
    bool buffersDirty = true;

private:
    // A new empty geometry (held once): empty vertex data under the label VertexData and, unlike a
    // mesh's new geometry, no sub-mesh until the sprite has a mesh.
    static SharedGeometry* CreateEmptyGeometry();

    SharedGeometry* m_Geometry;
    const char* m_LoadDamage = nullptr;
    MeshBuffers* m_Buffers;
};
