#pragma once
// Sprites as render nodes: the per-node record a sprite renderer's node carries (counted references
// on its geometry and device buffers, tint, flips, mask interaction, and copies of what drawing reads
// of the geometry), the preparation of such nodes on the main thread and in extraction jobs, and their
// drawing: alone, in runs merged into one dynamic batch with the tint and flips baked into the
// vertices, or, for passes with an instancing variant, instanced from their device buffers.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"

struct DeviceStencilState;
class GfxDevice;
class MeshBuffers;
class PagedList;
class RenderNodeExtractionBlock;
class RenderNodeQueue;
class SharedGeometry;
class SpriteRenderData;
struct RenderNode;
struct RenderNodeExtractionSource;
struct SceneNode;

struct SpriteRenderNodeData
{
    // What drawing a run reads, copied from the geometry when the node is made (a geometry does not
    // change while a node holds it), so that the draw loop reads this record and not the geometry.
    const uint8_t* vertices = nullptr;
    const uint8_t* indices = nullptr;
    ColorRGBA color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    uint32_t vertexCount = 0;
    uint32_t indexBytes = 0;
    uint32_t presentChannels = 0;
    // 0 none; 1 visible inside the mask, 2 outside (a prebuilt stencil state each).
    int32_t maskInteraction = 0;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    // The geometry has a sprite's layout (positions and coordinates in one stream): it can batch.
    uint8_t spriteLayout = 0;
    // Both counted; CleanupSpriteRenderNode drops them.
    MeshBuffers* buffers = nullptr;
    SharedGeometry* geometry = nullptr;
    // The sprite's runtime identifier. Not part of the node's batching key: sprites of one atlas
    // share their material and texture, so different sprites batch together.
    int32_t spriteID = 0;
};

// What node preparation asks of a sprite renderer (the sprite renderer implements it).
class SpriteRenderNodeSource
{
public:
    virtual ~SpriteRenderNodeSource() = default;
    virtual BaseRenderer& GetSpriteBaseRenderer() = 0;
    virtual bool HasSpriteToDraw() const = 0;
    // Any thread: whether the render data can be drawn without uploading or regenerating anything.
    virtual bool IsReadyForRendering() const = 0;
    // Main thread: regenerates and uploads what is stale; false when it cannot be drawn.
    virtual bool PrepareForRendering() = 0;
    // The render data drawn (the sprite's or the renderer's own); null without a sprite.
    virtual SpriteRenderData* GetRenderDataForDrawing() = 0;
    virtual int32_t GetSpriteRuntimeID() const = 0;
    virtual ColorRGBA GetSpriteColor() const = 0;
    virtual bool GetSpriteFlipX() const = 0;
    virtual bool GetSpriteFlipY() const = 0;
    virtual int32_t GetSpriteMaskInteraction() const = 0;
    // The five values above into the node's record (colour, flips, mask interaction, sprite
    // identifier): one call where a node is filled, which a renderer may answer from its fields.
    virtual void GetSpriteDrawValues(SpriteRenderNodeData& data) const;
};

enum SpriteGeometryCheck
{
    kSpriteGeometryDrawable,
    kSpriteGeometryEmpty,      // no vertices: skipped silently
    kSpriteGeometryIncomplete, // not one sub-mesh, or no index: reported
};
// Reports "Incomplete mesh data in Sprite..." for incomplete geometry, at every call.
SpriteGeometryCheck CheckSpriteGeometry(const SharedGeometry& geometry);

// Fills a node whose renderer fields the caller may already have set: renderer data, probes,
// materials (checked: without loading or building), the sprite record from the scratch and the
// sprite callbacks. Takes over the geometry reference on success; false (nothing held, the
// geometry reference still the caller's) when the materials or the scratch could not be had.
// A checked fill may be given the job's material lookup (see BaseRenderer::CheckedMaterialLookup)
// and the block's BaseRenderer::LightProbesKnownAbsent.
bool FillSpriteRenderNode(SpriteRenderNodeSource& source, SpriteRenderData& renderData, SharedGeometry* geometry,
                          PagedList& scratch, RenderNode& node, float lodFade, bool checked,
                          BaseRenderer::CheckedMaterialLookup* materials = nullptr, bool lightProbesAbsent = false);

// Main thread: prepares the renderer and appends its node; -1 when it makes none.
int32_t AddSpriteRenderNode(SpriteRenderNodeSource& source, RenderNodeQueue& queue, float lodFade);

// Extraction-job phase for sprite renderers: ready renderers get their node at once, the others
// are left to the main thread (which prepares them through their own flattening).
void PrepareSpriteRenderNodesChecked(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                     const SceneNode* nodes, const int32_t* indices, int32_t count);
void RegisterSpriteRenderNodeCallbacks();

// The prebuilt stencil states by mask interaction (0 to 2); the sprite renderer creates them with the
// device and clears them before the device goes.
void SetSpriteMaskStencilState(int maskInteraction, const DeviceStencilState* state);
const DeviceStencilState* GetSpriteMaskStencilState(int maskInteraction);

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMesh);
void DrawSpriteRenderNodes(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels);
void CleanupSpriteRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex);

// What an instanced draw of a node binds: the buffer set's streams up to its first empty slot, the
// device's default-value streams for requested channels 0 to 7 its format lacks, the declaration,
// and the range of its one sub-mesh (quads through their triangle list).
struct SpriteNodeGeometry
{
    MeshDrawBuffers buffers;
    RenderNodeSubMesh range;
};
// False (nothing to draw) without a vertex format, an index buffer, vertices or any stream.
bool DescribeSpriteNodeGeometry(const SpriteRenderNodeData& data, uint32_t requestedChannels, SpriteNodeGeometry& out);

// What batching reads of one node.
struct SpriteBatchCandidate
{
    uint32_t vertexCount;
    uint32_t indexBytes;
    uint32_t presentChannels;
    int32_t maskInteraction;
    // The device can take the geometry into a batch (one stream of positions and coordinates).
    bool batchableLayout;
};
enum
{
    kSpriteBatchMaxNodeVertices = 300,
    kSpriteBatchMaxNodeIndexBytes = 64000,
    kSpriteBatchMaxVertexChannelProduct = 900,
    kSpriteBatchVertexLimit = 65536, // totals stay below
    kSpriteBatchMaxIndices = 32000,
};
bool CanStartSpriteBatch(const SpriteBatchCandidate& node, uint32_t requestedChannels);
// What batching reads of a node; a node without sprite data can neither start nor join a batch.
SpriteBatchCandidate GetSpriteBatchCandidate(const RenderNode& node);
// The end (exclusive) of the batch starting at first; first itself when it cannot start one.
int FindSpriteBatchEnd(const SpriteBatchCandidate* nodes, int count, int first, uint32_t requestedChannels);

// The 32-bit vertex colour of a tint: taken to linear space first when the project renders linear.
uint32_t SpriteColorToVertexColor(const ColorRGBA& color, bool linear);
// Writes one node's vertices (24, 36 or 52 bytes each by the requested channels) transformed by
// the matrix and flipped, and its indices offset by baseVertex. False when the layout is not a
// sprite's.
bool WriteSpriteNodeVertices(const SpriteRenderNodeData& data, const Matrix4x4f& matrix, uint32_t requestedChannels,
                             uint32_t packedColor, uint8_t* vertices, uint16_t* indices, uint32_t baseVertex);
uint32_t GetSpriteDrawStride(uint32_t requestedChannels);
