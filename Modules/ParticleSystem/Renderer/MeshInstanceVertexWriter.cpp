/*
 * Appends one transformed copy of a mesh to a vertex stream for each particle it is called with,
 * moving the caller's cursor past what it wrote. A writer is picked from eight instantiations of
 * one vertex loop, which opens the mesh channels, works out what is constant for the particle, and
 * then emits each vertex in a fixed attribute order. With custom streams the texture coordinates
 * and vertex index go into the particle's own block first, and that block is then copied into
 * every vertex, so it serves as scratch memory during the loop. Texture coordinates may be moved
 * onto the particle's sheet frame on the way.
 */
#include "Modules/ParticleSystem/Renderer/MeshInstanceVertexWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"

namespace
{
// Channels 0, 1 and 2 are position, normal and colour; four texture coordinates fill 3 to 6, right
// below the tangent.
const int kTexCoordChannel = 3, kTangentChannel = 7;
const float kZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const uint8_t kWhiteBytes[4] = {255, 255, 255, 255};

// With stride 0 every vertex index yields the same element, which lets a constant stand in for a
// missing channel without a test in the loop.
struct ChannelReader
{
    const uint8_t* pointer;
    uint32_t stride;
    const float* At(uint32_t vertex) const
    {
        return static_cast<const float*>(static_cast<const void*>(pointer + size_t(vertex) * stride));
    }
};

// The fallback must hold at least as many elements as the dimension asked for; kZeros has four
// floats so that it also serves the tangent.
ChannelReader OpenChannel(const VertexData& vertices, int channel, uint32_t format, uint32_t dimension,
                          const void* fallback)
{
    const ChannelPointer p = GetChannelIterator(vertices, channel, format, dimension);
    if (p.pointer != nullptr)
        return {p.pointer, p.stride};
    return {static_cast<const uint8_t*>(fallback), 0};
}

// Copies bytewise, so the cursor needs no alignment. It has no end to compare with: the caller
// must have reserved room for all vertices of the mesh.
void Put(uint8_t*& out, const void* data, size_t bytes)
{
    std::memcpy(out, data, bytes);
    out += bytes;
}

void PutVector(uint8_t*& out, const Vector3f& v)
{
    const float f[3] = {v.x, v.y, v.z};
    Put(out, f, sizeof(f));
}

// The slot pointers address particle 0's block and later blocks follow at blockSize, so with
// 28-byte blocks particle 3 lies 84 bytes on. Null means the stream is not in use, and callers
// skip the write.
uint8_t* SlotOf(const MeshInstanceWriteContext& context, int kind, size_t particle)
{
    uint8_t* slot = context.slots != nullptr ? context.slots->slots[kind] : nullptr;
    return slot != nullptr ? slot + particle * context.blockSize : nullptr;
}

// Per byte channel: particle × (mesh + 1) >> 8, so a white mesh leaves the particle's colour.
uint32_t TintByMesh(uint32_t color, const uint8_t* mesh)
{
    // A colour byte of 200 under a mesh byte of 127 gives 200 × 128 >> 8 = 100, and under 0 it
    // gives 0. The largest product, 255 × 256 >> 8, is 255, so no byte spills into its neighbour.
    uint32_t packed = 0;
    for (int b = 0; b < 4; ++b)
        packed |= (((color >> (8 * b)) & 0xFFu) * (uint32_t(mesh[b]) + 1u) >> 8) << (8 * b);
    return packed;
}

// Left undefined, so that a UV form without a specialisation fails to compile.
template <class UV> struct SheetSource;
// Remap is never reached at run time since Animated is false, but the shared vertex loop still has
// to compile against it.
template <> struct SheetSource<PlainUV>
{
    explicit SheetSource(const MeshInstanceWriteContext&, size_t) {}
    bool Animated(int) const { return false; }
    SheetRemap Remap(float s, float t, int) const { return {s, t, 0.0f, 0.0f}; }
};
template <> struct SheetSource<AnimatedUV>
{
    SheetSource(const MeshInstanceWriteContext& context, size_t particle)
    {
        const ParticleGeometryJobRecord& job = *context.job;
        // The low 12 bits of textureSheet are the column count and bits 24 to 29 the channel mask:
        // 0x03000004 means four columns with coordinates 0 and 1 animated.
        mask = (job.textureSheet >> 24) & 0x3Fu;
        columns = job.textureSheet & 0xFFFu;
        frameCount = job.frameCount;
        tileWidth = job.inverseColumns;
        tileHeight = job.inverseRows;
        frame =
            context.scratch != nullptr && context.scratch->frames != nullptr ? context.scratch->frames[particle] : 0.0f;
        if (context.modules != nullptr && context.modules->uv.mode == kUVModeSprites)
        {
            // Borrowed from the module set, which must outlive this object. Sprite mode is set
            // even for an empty table, so such a particle keeps the mesh's coordinates and does
            // not fall back to the grid.
            sprites = &context.modules->uv.spriteInfos;
            spriteMode = true;
        }
    }
    bool Animated(int k) const { return (mask & (1u << k)) != 0; }
    SheetRemap Remap(float s, float t, int k) const
    {
        if (!spriteMode)
            return RemapSheetCoordinate(s, t, k, frame, frameCount, columns, tileWidth, tileHeight, nullptr, 0, 0);
        // The table is handed over as plain floats, so uMin, vMin, uMax and vMax must stay
        // adjacent and in that order in ParticleSpriteInfo.
        const float* rects = sprites->empty() ? nullptr : &sprites->data()->uMin;
        return RemapSheetCoordinate(s, t, k, frame, frameCount, columns, tileWidth, tileHeight, rects, sprites->size(),
                                    sizeof(ParticleSpriteInfo) / sizeof(float));
    }
    uint32_t mask = 0, columns = 0;
    float frameCount = 0.0f, tileWidth = 0.0f, tileHeight = 0.0f, frame = 0.0f;
    const dynamic_array<ParticleSpriteInfo>* sprites = nullptr;
    bool spriteMode = false;
};
} // namespace

// On a 4 by 2 grid with 8 frames, a normalised frame of 0.7 gives F = 5.6 and fraction 0.6.
// Coordinate 0 takes frame 5 (column 1, row 1), so s becomes 0.25 (1 + s) and t becomes 0.5 t;
// coordinate 1 takes frame 6, the next one, to blend towards.
SheetRemap RemapSheetCoordinate(float s, float t, int k, float normalisedFrame, float frameCount, uint32_t columns,
                                float tileWidth, float tileHeight, const float* sprites, size_t spriteCount,
                                size_t spriteStride)
{
    const float F = frameCount * normalisedFrame;
    const float fraction = F - std::trunc(F);
    // The conversion needs a non-negative F.
    const uint32_t e = uint32_t(F) + (k != 0 ? 1u : 0u);
    if (spriteStride != 0)
    {
        // Signed, so that a frame count of 0 gives -1 and is caught below. The clamp keeps
        // coordinate 1 on the last sprite: with 3 frames and F = 2.5 it asks for 3 and gets 2.
        const int64_t clamped = std::min<int64_t>(e, int64_t(frameCount) - 1);
        // An empty table has no entry to clamp to: the mesh's own coordinates stay.
        if (sprites == nullptr || clamped < 0 || size_t(clamped) >= spriteCount)
            return {s, t, fraction, F};
        const float* r = sprites + size_t(clamped) * spriteStride;
        return {r[0] + (r[2] - r[0]) * s, r[1] + (r[3] - r[1]) * t, fraction, F};
    }
    // Zero columns would divide by zero; all frames then lie in row 0. Rows count from the top of
    // the texture while t grows upwards, hence the subtraction from 1 below.
    const uint32_t column = columns == 0 ? e : e % columns;
    const uint32_t row = columns == 0 ? 0 : e / columns;
    return {tileWidth * (float(column) + s), 1.0f - tileHeight * float(row + 1) + tileHeight * t, fraction, F};
}

namespace
{
// One build per presence of normal, colour and tangent, so that the vertex loop tests none of them.
template <class UV, bool withNormal, bool withColor, bool withTangent>
void WriteVertices(const ParticleMeshEntry& mesh, size_t particle, uint32_t color,
                   const MeshInstanceTransform& transform, const MeshInstanceWriteContext& context, uint8_t*& cursor)
{
    const VertexData& vertices = mesh.shared->m_VertexData;
    const ChannelReader positions = OpenChannel(vertices, 0, kVertexFormatFloat32, 3, kZeros);
    const ChannelReader normals = OpenChannel(vertices, 1, kVertexFormatFloat32, 3, kZeros);
    const ChannelReader colors = OpenChannel(vertices, 2, kVertexFormatColor8, 4, kWhiteBytes);
    const ChannelReader tangents = OpenChannel(vertices, kTangentChannel, kVertexFormatFloat32, 4, kZeros);
    // A fifth coordinate would overrun the array and read the tangent channel.
    const int texCoords = std::min<int>(context.texCoordCount, 4);
    ChannelReader uv[4];
    // A missing coordinate repeats the nearest lower one the mesh has, or zeros if there is none.
    // A mesh with only coordinate 0 can thus still supply coordinate 1 for frame blending.
    ChannelReader below = {static_cast<const uint8_t*>(static_cast<const void*>(kZeros)), 0};
    for (int k = 0; k < texCoords; ++k)
    {
        const ChannelPointer p = GetChannelIterator(vertices, kTexCoordChannel + k, kVertexFormatFloat32, 2);
        if (p.pointer != nullptr)
            below = {p.pointer, p.stride};
        uv[k] = below;
    }
    const SheetSource<UV> sheet(context, particle);
    uint8_t* particleBlock = nullptr;
    if (context.customStreams)
    {
        const ParticleBuffer& buffer = *context.buffer;
        // Simulated and animated velocity are summed before rotating, and the speed stream is the
        // length of this same vector.
        const Vector3f velocity = transform.normal.MultiplyVector3(
            Vector3f(buffer.velocity.x[particle] + buffer.animatedVelocity.x[particle],
                     buffer.velocity.y[particle] + buffer.animatedVelocity.y[particle],
                     buffer.velocity.z[particle] + buffer.animatedVelocity.z[particle]));
        if (uint8_t* slot = SlotOf(context, kParticleVertexStreamVelocity3, particle))
        {
            uint8_t* at = slot;
            PutVector(at, velocity);
        }
        if (uint8_t* slot = SlotOf(context, kParticleVertexStreamSpeed, particle))
        {
            const float speed = Magnitude(velocity);
            std::memcpy(slot, &speed, sizeof(speed));
        }
        if (uint8_t* slot = SlotOf(context, kParticleVertexStreamCenter, particle))
        {
            uint8_t* at = slot;
            // The matrix's own position, without the pivot offset that is added to each vertex
            // below.
            PutVector(at, transform.vertex.GetPosition());
        }
        particleBlock = context.slots != nullptr && context.slots->base != nullptr
                            ? context.slots->base + particle * context.blockSize
                            : nullptr;
    }
    // A mesh without colours tints every vertex alike: once per particle.
    const uint32_t constantColor = TintByMesh(color, colors.pointer);
    const uint32_t count = vertices.GetVertexCount();
    for (uint32_t j = 0; j < count; ++j)
    {
        const float* p = positions.At(j);
        // The pivot offset is added in mesh space, so the matrix scales and rotates it along with
        // the vertex.
        PutVector(cursor, transform.vertex.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + transform.pivotOffset));
        if constexpr (withNormal)
        {
            const float* n = normals.At(j);
            PutVector(cursor, transform.normal.MultiplyVector3(Vector3f(n[0], n[1], n[2])));
        }
        if constexpr (withColor)
        {
            // Stride 0 marks the white fallback, for which the product was already computed.
            const uint32_t packed =
                colors.stride == 0 ? constantColor : TintByMesh(color, colors.pointer + size_t(j) * colors.stride);
            Put(cursor, &packed, 4);
        }
        for (int k = 0; k < texCoords; ++k)
        {
            const float* st = uv[k].At(j);
            const bool animated = sheet.Animated(k);
            const SheetRemap r = animated ? sheet.Remap(st[0], st[1], k) : SheetRemap{st[0], st[1], 0.0f, 0.0f};
            const float pair[2] = {r.s, r.t};
            if (context.customStreams)
            {
                // Written to the block, not at the cursor: the slot decides where the pair sits in
                // the vertex, and the copy below carries it there. The blend pair is skipped as
                // well.
                if (uint8_t* slot = SlotOf(context, kParticleVertexStreamUV + k, particle))
                    std::memcpy(slot, pair, sizeof(pair));
                continue;
            }
            Put(cursor, pair, sizeof(pair));
            // Written even when the coordinate is not animated, as two zeros, so the vertex size
            // does not depend on the mask. Two coordinates take 8 + 8 + 8 = 24 bytes.
            if (k == 1)
            {
                const float blend[2] = {r.fraction, r.frame};
                Put(cursor, blend, sizeof(blend));
            }
        }
        if (context.customStreams && particleBlock != nullptr)
        {
            if (uint8_t* slot = SlotOf(context, kParticleVertexStreamVertexIndex, particle))
            {
                const float index = float(j);
                std::memcpy(slot, &index, sizeof(index));
            }
            // This copy must follow the coordinate and index writes, or each vertex would carry
            // the previous one's values. The size is rounded down to whole floats.
            Put(cursor, particleBlock, context.blockSize / 4 * 4);
        }
        if constexpr (withTangent)
        {
            const float* t = tangents.At(j);
            PutVector(cursor, transform.normal.MultiplyVector3(Vector3f(t[0], t[1], t[2])));
            // The fourth component is a sign, not part of the direction, and is copied unrotated.
            Put(cursor, &t[3], 4);
        }
    }
}

} // namespace

// Bit 0 of the index is normal, bit 1 colour and bit 2 tangent, and the table must keep that
// order: normal with tangent is entry 5. The chosen writer no longer looks at the context's three
// flags, so choose again when they change.
template <class UV> MeshInstanceWriter ChooseMeshInstanceWriter(bool withNormal, bool withColor, bool withTangent)
{
    static const MeshInstanceWriter kWriters[8] = {
        &WriteVertices<UV, false, false, false>, &WriteVertices<UV, true, false, false>,
        &WriteVertices<UV, false, true, false>,  &WriteVertices<UV, true, true, false>,
        &WriteVertices<UV, false, false, true>,  &WriteVertices<UV, true, false, true>,
        &WriteVertices<UV, false, true, true>,   &WriteVertices<UV, true, true, true>,
    };
    return kWriters[(withNormal ? 1 : 0) | (withColor ? 2 : 0) | (withTangent ? 4 : 0)];
}

template <class UV>
void WriteMeshInstanceVertices(const ParticleMeshEntry& mesh, size_t particle, uint32_t color,
                               const MeshInstanceTransform& transform, const MeshInstanceWriteContext& context,
                               uint8_t*& cursor)
{
    ChooseMeshInstanceWriter<UV>(context.withNormal, context.withColor,
                                 context.withTangent)(mesh, particle, color, transform, context, cursor);
}

// The template bodies live in this file, so other files link against these instantiations; a new
// UV form needs its own here as well as a SheetSource.
template MeshInstanceWriter ChooseMeshInstanceWriter<AnimatedUV>(bool, bool, bool);
template MeshInstanceWriter ChooseMeshInstanceWriter<PlainUV>(bool, bool, bool);
template void WriteMeshInstanceVertices<AnimatedUV>(const ParticleMeshEntry&, size_t, uint32_t,
                                                    const MeshInstanceTransform&, const MeshInstanceWriteContext&,
                                                    uint8_t*&);
template void WriteMeshInstanceVertices<PlainUV>(const ParticleMeshEntry&, size_t, uint32_t,
                                                 const MeshInstanceTransform&, const MeshInstanceWriteContext&,
                                                 uint8_t*&);
