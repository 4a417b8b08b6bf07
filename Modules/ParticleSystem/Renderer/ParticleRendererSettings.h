// The particle renderer's drawing settings as the renderer stores them and as each frame's geometry
// job copies them, the kinds of per-vertex data a custom stream list can ask for, and the vertex
// layout built from that list.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

class MeshVertexFormat;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretchedBillboard = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
    kParticleRenderNone = 5,
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3,
};

enum ParticleSystemRenderSpace
{
    kParticleRenderSpaceView = 0,
    kParticleRenderSpaceWorld = 1,
    kParticleRenderSpaceLocal = 2,
    kParticleRenderSpaceFacing = 3,
    kParticleRenderSpaceVelocity = 4,
};

enum MaskInteraction
{
    kMaskInteractionNone = 0,
    kMaskInteractionVisibleInside = 1,
    kMaskInteractionVisibleOutside = 2,
};

enum ParticleSystemVertexStream : uint8_t
{
    kParticleVertexStreamPosition = 0,
    kParticleVertexStreamNormal = 1,
    kParticleVertexStreamTangent = 2,
    kParticleVertexStreamColor = 3,
    kParticleVertexStreamUV = 4,
    kParticleVertexStreamUV2 = 5,
    kParticleVertexStreamUV3 = 6,
    kParticleVertexStreamUV4 = 7,
    kParticleVertexStreamSheetBlend = 8,
    kParticleVertexStreamSheetFrame = 9,
    kParticleVertexStreamCenter = 10,
    kParticleVertexStreamVertexIndex = 11,
    kParticleVertexStreamSize1 = 12,
    kParticleVertexStreamSize2 = 13,
    kParticleVertexStreamSize3 = 14,
    kParticleVertexStreamRotation1 = 15,
    kParticleVertexStreamRotation3 = 16,
    kParticleVertexStreamAngularVelocity1 = 17,
    kParticleVertexStreamAngularVelocity3 = 18,
    kParticleVertexStreamVelocity3 = 19,
    kParticleVertexStreamSpeed = 20,
    kParticleVertexStreamAgeFraction = 21,
    kParticleVertexStreamInverseStartLifetime = 22,
    kParticleVertexStreamStableRandom1 = 23,
    kParticleVertexStreamStableRandom4 = 26,
    kParticleVertexStreamVaryingRandom1 = 27,
    kParticleVertexStreamVaryingRandom4 = 30,
    kParticleVertexStreamCustomDataA1 = 31,
    kParticleVertexStreamCustomDataB1 = 35,
    kParticleVertexStreamNoiseSum1 = 39,
    kParticleVertexStreamNoiseSum3 = 41,
    kParticleVertexStreamNoiseImpulse1 = 42,
    kParticleVertexStreamNoiseImpulse3 = 44,
    // Ends a list.
    kParticleVertexStreamEnd = 45,
};

enum
{
    // Up to 45 ids and the end marker.
    kParticleStreamListBytes = 46,
    kParticleStreamListMaxIds = 45,
    // Packed streams share the four texture-coordinate channels.
    kParticlePackedFloatLimit = 16,
};

// Floats a stream packs into the texture coordinates; 0 for the four with channels of their own and
// for ids that are not streams.
int32_t GetParticleStreamFloatCount(uint32_t id);
// Ids before the end marker, at most 45.
int32_t GetParticleStreamListLength(const uint8_t* list);

struct ParticleRendererSettings
{
    uint16_t renderMode;
    uint16_t sortMode;
    float minParticleSize;
    float maxParticleSize;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
    float sortingFudge;
    float normalDirection;
    int32_t renderAlignment;
    Vector3f pivot;
    uint8_t useCustomVertexStreams;
    uint8_t vertexStreams[kParticleStreamListBytes];
    // From the vertex layout, for the geometry job's copy.
    uint16_t vertexStride;
    uint16_t streamRecordSize;

    void Reset();
};

// What a first cached mesh brings to the mesh mode's default layout.
struct ParticleLayoutMeshInfo
{
    bool present = false;
    bool hasNormals = false;
    bool hasTangents = false;
    // The highest texture-coordinate channel (0 to 3) the mesh has; -1 without.
    int32_t highestTexCoord = -1;
};

// The active layout; rebuilt by UpdateParticleVertexLayout when the stream settings changed.
struct ParticleVertexLayout
{
    uint8_t marker = 1;
    uint8_t needsNoiseSum = 0;
    uint8_t needsNoiseImpulse = 0;
    uint32_t streamHash = 0;
    uint8_t activeList[kParticleStreamListBytes] = {kParticleVertexStreamEnd};
    uint16_t stride = 0;
    uint16_t packedBytes = 0;
    uint16_t uvCount = 0;
    uint32_t channelMask = 0;
    VertexChannelFormat formats[kShaderChannelCount] = {};
    MeshVertexFormat* format = nullptr;
};

// Rebuilds the layout when the settings ask for it; false when nothing changed. Ids of 46 and more
// are reported and skipped; packed streams past 16 floats do not fit the four texture-coordinate
// channels and are refused with an error (the stream writer skips them too).
bool UpdateParticleVertexLayout(const ParticleRendererSettings& settings, const ParticleLayoutMeshInfo& mesh,
                                ParticleVertexLayout& layout);
// The ids of a list that fit the layout: known stream ids whose packed floats stay within 16.
bool IsParticleStreamAccepted(uint32_t id, int32_t& packedFloats);
