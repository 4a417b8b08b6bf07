// The per-particle stream records of custom vertex streams.
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"

#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// Builds one packed record per particle by walking the stream list once and writing each accepted
// stream as a column across all particles. The list goes through the same acceptance test, in the
// same order, as the vertex layout, which keeps both in step on where a value lies. Streams that
// vary per vertex get room and a slot but no value, since the generators fill them in. Source data
// a particle buffer does not have is written as zeros.
const uint32_t kStreamRandomSalt = 1068538453u;

// Offset and record size are in bytes. The record size must cover the floats of all accepted
// streams, or one particle's values would run into the next record.
float* At(uint8_t* records, size_t recordSize, size_t offset, size_t i)
{
    return reinterpret_cast<float*>(records + offset + i * recordSize);
}

// These values are unknown until a vertex is generated, so the writer below only reserves their
// place.
bool IsPerVertexStream(uint32_t id)
{
    return (id >= kParticleVertexStreamUV && id <= kParticleVertexStreamUV4) || id == kParticleVertexStreamCenter ||
           id == kParticleVertexStreamVertexIndex || id == kParticleVertexStreamVelocity3 ||
           id == kParticleVertexStreamSpeed;
}

// Writes `floats` components of one particle value from up to four channels (null: zeros).
void WriteChannels(uint8_t* records, size_t recordSize, size_t offset, size_t n, int floats,
                   const float* const channels[4])
{
    for (size_t i = 0; i < n; ++i)
    {
        float* out = At(records, recordSize, offset, i);
        for (int c = 0; c < floats; ++c)
            out[c] = channels[c] != nullptr ? channels[c][i] : 0.0f;
    }
}
} // namespace

void WriteParticleVertexStreams(const uint8_t* streams, uint8_t* records, size_t recordSize, bool rotation3D,
                                const ParticleGeometryJobRecord& job, const ParticleBuffer& buffer,
                                const ParticleRenderScratch& scratch, VertexStreamSlots& slots)
{
    // Null marks an id as not listed, so the slots are cleared before the list is read.
    std::memset(&slots, 0, sizeof(slots));
    slots.base = records;
    const size_t n = buffer.GetParticleCount();
    const ParticleTriple& sizes = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    const float* sizeX = sizes.x.data();
    // Without separate axis sizes the x size stands for all three, so a three-float size stream
    // gives (x, x, x).
    const float* sizeY = buffer.hasSize3D ? sizes.y.data() : sizeX;
    const float* sizeZ = buffer.hasSize3D ? sizes.z.data() : sizeX;
    size_t offset = 0;
    int32_t packedFloats = 0;
    for (int e = 0; e < kParticleStreamListMaxIds; ++e)
    {
        const uint32_t id = streams[e];
        if (id == kParticleVertexStreamEnd)
            break;
        if (id > kParticleVertexStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(id)).c_str());
            continue;
        }
        // A refused stream must not move the offset either, or every later value would sit where
        // the layout does not expect it. Ids with their own channel pass with zero floats.
        if (!IsParticleStreamAccepted(id, packedFloats))
            continue;
        const int floats = GetParticleStreamFloatCount(id);
        if (id <= kParticleVertexStreamColor)
            slots.slots[id] = records;
        else if (IsPerVertexStream(id))
            slots.slots[id] = records + offset;
        // With no particles the writes are skipped, but the slots and the offset are still worked
        // out.
        if (n != 0 && !IsPerVertexStream(id) && id > kParticleVertexStreamColor)
        {
            const float* none[4] = {nullptr, nullptr, nullptr, nullptr};
            switch (id)
            {
            case kParticleVertexStreamSheetBlend:
            case kParticleVertexStreamSheetFrame:
                for (size_t i = 0; i < n; ++i)
                {
                    float value = 0.0f;
                    if (scratch.frames != nullptr)
                    {
                        // The frame is a fraction of the whole sheet: 0.3 with 16 frames gives
                        // 4.8, so the frame stream gets 4.8 and the blend stream the 0.8 towards
                        // the next frame.
                        const float v = scratch.frames[i] * job.frameCount;
                        value = id == kParticleVertexStreamSheetBlend ? v - std::trunc(v) : v;
                    }
                    *At(records, recordSize, offset, i) = value;
                }
                break;
            case kParticleVertexStreamSize1:
            case kParticleVertexStreamSize2:
            case kParticleVertexStreamSize3:
            {
                const float* channels[4] = {sizeX, sizeY, sizeZ, nullptr};
                WriteChannels(records, recordSize, offset, n, floats, channels);
                break;
            }
            case kParticleVertexStreamRotation1:
            {
                const float* channels[4] = {buffer.rotation.z.data(), nullptr, nullptr, nullptr};
                WriteChannels(records, recordSize, offset, n, 1, channels);
                break;
            }
            case kParticleVertexStreamRotation3:
            {
                // A flat rotation keeps its angle in the third component, (0, 0, z), so a reader
                // finds it in the same place as in the full form.
                const float* flat[4] = {nullptr, nullptr, buffer.rotation.z.data(), nullptr};
                const float* full[4] = {buffer.rotation.x.data(), buffer.rotation.y.data(), buffer.rotation.z.data(),
                                        nullptr};
                // Both the caller's flag and the buffer's own x and y angles are needed for the
                // full form.
                WriteChannels(records, recordSize, offset, n, 3, rotation3D && buffer.hasRotation3D ? full : flat);
                break;
            }
            case kParticleVertexStreamAngularVelocity1:
            case kParticleVertexStreamAngularVelocity3:
            {
                const ParticleTriple& w = buffer.angularVelocity;
                const bool has = buffer.hasAngularVelocity;
                const float* one[4] = {has ? w.z.data() : nullptr, nullptr, nullptr, nullptr};
                const float* flat[4] = {nullptr, nullptr, has ? w.z.data() : nullptr, nullptr};
                const float* full[4] = {has ? w.x.data() : nullptr, has ? w.y.data() : nullptr,
                                        has ? w.z.data() : nullptr, nullptr};
                // The one-float stream takes the z value as its first component; the three-float
                // stream has it third.
                WriteChannels(records, recordSize, offset, n, floats,
                              id == kParticleVertexStreamAngularVelocity1 ? one : (rotation3D ? full : flat));
                break;
            }
            case kParticleVertexStreamAgeFraction:
                for (size_t i = 0; i < n; ++i)
                    *At(records, recordSize, offset, i) = buffer.agePercent[i] * 0.01f;
                break;
            case kParticleVertexStreamInverseStartLifetime:
                // The four bytes go over as they are, with no conversion.
                for (size_t i = 0; i < n; ++i)
                    std::memcpy(At(records, recordSize, offset, i), &buffer.inverseStartLifetime[i], 4);
                break;
            default:
                if (id >= kParticleVertexStreamStableRandom1 && id <= kParticleVertexStreamVaryingRandom4)
                {
                    const bool varying = id >= kParticleVertexStreamVaryingRandom1;
                    for (size_t i = 0; i < n; ++i)
                    {
                        // The unsigned sum may wrap, which is harmless for a seed. The component
                        // number selects the draw, so the first component is the same in the
                        // one-float and the four-float stream of a kind.
                        uint32_t seed = buffer.randomSeed[i] + kStreamRandomSalt;
                        // Adding the age gives new values as the particle gets older, while the
                        // stable streams keep theirs for life. An age of 50 percent adds 5000000,
                        // and 100 percent adds 10000000, well within the integer's range.
                        if (varying)
                            seed += uint32_t(int32_t(buffer.agePercent[i] * 100000.0f));
                        float* out = At(records, recordSize, offset, i);
                        for (int c = 0; c < floats; ++c)
                            out[c] = ParticleRandom01(seed, uint32_t(c));
                    }
                }
                else if (id >= kParticleVertexStreamCustomDataA1 && id < kParticleVertexStreamNoiseSum1)
                {
                    const int channel = id >= kParticleVertexStreamCustomDataB1 ? 1 : 0;
                    const float* data[4] = {nullptr, nullptr, nullptr, nullptr};
                    // All four pointers are set even for a narrower stream; the float count
                    // decides how many are read.
                    if (buffer.hasCustomData[channel])
                        for (int c = 0; c < 4; ++c)
                            data[c] = buffer.customData[channel][c].data();
                    WriteChannels(records, recordSize, offset, n, floats, data);
                }
                else
                {
                    // Only the noise ids are left at this point, so one comparison separates the
                    // sum from the impulse.
                    const bool sum = id <= kParticleVertexStreamNoiseSum3;
                    const ParticleTriple& noise = sum ? buffer.noiseSum : buffer.noiseImpulse;
                    const bool has = sum ? buffer.hasNoiseSum : buffer.hasNoiseImpulse;
                    const float* data[4] = {has ? noise.x.data() : nullptr, has ? noise.y.data() : nullptr,
                                            has ? noise.z.data() : nullptr, nullptr};
                    WriteChannels(records, recordSize, offset, n, floats, has ? data : none);
                }
                break;
            }
        }
        // Room is taken for per-vertex streams as well: a two-float texture coordinate at 0 puts
        // the next stream at byte 8.
        offset += size_t(floats) * 4;
    }
}
