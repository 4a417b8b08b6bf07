// Particle trail ribbons: the point list from each particle's ring, the ribbon sides from the line
// builder and the widths and colours of the trail module's curve and gradients.
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

namespace
{
// Turns the stored trail points of each particle into a camera-facing ribbon.
// FillParticleTrailJobRecord captures the matrices and switches, and ParticleTrailGeometryJob
// later passes that record to WriteParticleTrails. For each particle with stored points, a line is
// gathered, prepared in camera space by LineBuilder and written by WriteRibbon in world space. All
// ribbons share one advancing vertex cursor and one workspace, so each must be written out before
// the next is prepared. The job ends by releasing the particle data.
const uint32_t kLifetimeColorSalt = 1494990940u;
// Separate salts draw separate random values from one particle seed, so the width pick does not
// move in step with the two color picks.
const uint32_t kWidthSalt = 4275844187u;
const uint32_t kTrailColorSalt = 1827843104u;
// Point lists up to this many bytes live on the stack.
const size_t kStackPointBytes = 1999;

uint8_t ScaleChannel(uint8_t c, uint8_t by)
{
    // Adding 1 to the factor makes 255 leave the channel unchanged and 0 clear it, without a
    // division: 200 scaled by 127 is 200 * 128 / 256 = 100.
    return uint8_t((uint32_t(c) * (uint32_t(by) + 1u)) >> 8);
}

PackedColorRGBA ScaleColor(PackedColorRGBA c, PackedColorRGBA by)
{
    return PackedColorRGBA(ScaleChannel(c.r, by.r), ScaleChannel(c.g, by.g), ScaleChannel(c.b, by.b),
                           ScaleChannel(c.a, by.a));
}

// Reduces a particle's size to one width, through the geometric mean when the axes differ: a 4 by
// 9 billboard gives 6, and a 2 by 4 by 8 mesh particle gives 4. Without separate axes only x is
// read, and with the size switch off the width is 1 before emitter scaling.
float TrailWidth(const ParticleTrailJobRecord& record, const ParticleBuffer& buffer, size_t i)
{
    if (!record.sizeAffectsWidth)
        return 1.0f;
    const ParticleTriple& s = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    if (!buffer.hasSize3D)
        return s.x[i];
    return record.renderModeIsMesh ? std::cbrt(s.x[i] * s.y[i] * s.z[i]) : std::sqrt(s.x[i] * s.y[i]);
}

// Builds the color in a fixed order: the particle's own color, the color module, color by speed,
// then the trail's lifetime gradient multiplied in. Without inheritance the first three are
// skipped and the gradient scales plain white.
PackedColorRGBA ParticleColor(const ParticleTrailJobRecord& record, const ParticleSystemModuleSet& modules,
                              const ParticleRecord& particle)
{
    PackedColorRGBA color(255, 255, 255, 255);
    if (record.inheritParticleColor)
    {
        color = PackedColorRGBA::FromUInt32(particle.color);
        if (modules.color.enabled)
            modules.color.UpdateSingle(particle, color);
        if (modules.colorBySpeed.enabled)
            modules.colorBySpeed.UpdateSingle(particle, color);
    }
    const float life = particle.startLifetime;
    // Runs from 0 at birth to 1 at the end of life: a lifetime of 4 with 1 remaining gives 0.75. A
    // lifetime of 0 gives 0 and avoids the division.
    const float age = life > 0.0f ? (life - particle.remainingLifetime) / life : 0.0f;
    // The gradient evaluator works on four values at once, so the single age is repeated and only
    // the first result is used.
    const float t[4] = {age, age, age, age};
    const float r = ParticleRandom01(particle.randomSeed, kLifetimeColorSalt);
    const float rs[4] = {r, r, r, r};
    PackedColorRGBA g[4];
    EvaluateMinMaxGradient4(modules.trail.colorOverLifetime, t, rs, g);
    return ScaleColor(color, g[0]);
}

// Texture coordinate and the curve and gradient time of point j of a line of n + 1 points.
void PointCoordinates(int32_t mode, float distance, float length, int j, int n, float& u, float& t)
{
    const float byLength = distance / length;
    const float byIndex = float(j) / float(n);
    // For point 2 with n = 4, lying 3 units along a 10 unit line, u and t are 3 and 0.3 in mode 1,
    // 0.5 and 0.5 in mode 2, 2 and 0.5 in mode 3, and 0.3 and 0.3 otherwise.
    switch (mode)
    {
    case 1:
        u = distance;
        t = byLength;
        break;
    case 2:
        u = byIndex;
        t = byIndex;
        break;
    case 3:
        u = float(j);
        t = byIndex;
        break;
    default:
        u = byLength;
        t = byLength;
        break;
    }
    // Summed distances can pass the total length by a rounding error, so the curve time is held in
    // range. The texture coordinate is not clamped, as modes 1 and 3 go beyond 1.
    t = std::clamp(t, 0.0f, 1.0f);
}

// The lit choice fixes the vertex size, so it must come from the same generateLightingData switch
// that WriteParticleTrails uses for its stride.
void EmitTrailVertex(uint8_t*& cursor, bool lit, const Matrix4x4f& toWorld, const Vector3f& p, PackedColorRGBA color,
                     float u, const Vector2f& side, float v)
{
    if (lit)
        LineBuilder::EmitLitVertex(cursor, toWorld, p, color, u, side, v);
    else
        LineBuilder::EmitVertex(cursor, toWorld, p, color, u, v);
}

// The shift is in camera space, where changing x and y alone keeps the ribbon flat to the view.
Vector3f Shifted(const Vector4f& p, const Vector2f& s, float by)
{
    return Vector3f(p.x + s.x * by, p.y + s.y * by, p.z);
}

// The ribbon of one particle whose line (n + 1 points) the workspace holds.
void WriteRibbon(uint8_t*& cursor, const ParticleTrailJobRecord& record, const ParticleSystemModuleSet& modules,
                 const LineWorkspace& workspace, float totalLength, float width, PackedColorRGBA particleColor,
                 uint32_t seed)
{
    const TrailModule& trail = modules.trail;
    const bool lit = trail.generateLightingData;
    // At least 1, because particles without stored points are skipped by the caller;
    // PointCoordinates divides by it.
    const int n = workspace.count - 1;
    const float widthRandom = ParticleRandom01(seed, kWidthSalt);
    const float colorRandom = ParticleRandom01(seed, kTrailColorSalt);
    const float wr[4] = {widthRandom, widthRandom, widthRandom, widthRandom};
    const float cr[4] = {colorRandom, colorRandom, colorRandom, colorRandom};
    float distance = 0.0f;
    for (int block = 0; block <= n; block += 4)
    {
        float u[4] = {}, t[4] = {};
        for (int k = 0; k < 4; ++k)
        {
            // The last block is padded by repeating the final point, and the padding must add no
            // distance. With n = 5 the second block covers points 4, 5, 5, 5, and only the first
            // two lanes advance.
            const int j = std::min(block + k, n);
            if (block + k <= n)
                distance += workspace.segmentLengths[j];
            PointCoordinates(trail.textureMode, distance, totalLength, j, n, u[k], t[k]);
        }
        float factors[4];
        PackedColorRGBA colors[4];
        EvaluateMinMaxCurve4(trail.widthOverTrail, t, wr, factors);
        EvaluateMinMaxGradient4(trail.colorOverTrail, t, cr, colors);
        for (int k = 0; k < 4 && block + k <= n; ++k)
        {
            const int j = block + k;
            const float half = 0.5f * width * factors[k];
            const PackedColorRGBA color = ScaleColor(colors[k], particleColor);
            const Vector4f& p = workspace.points[j];
            // The first point borrows side 1, the one the second point uses; the others take the
            // side at their own index.
            const Vector2f& pointSide = workspace.sides[std::clamp(j == 0 ? 1 : j, 0, n)];
            if (j > 0 && j < n)
            {
                // The miters start at the second point, hence j - 1: entry 0 belongs to point 1.
                const Vector2f& s = workspace.miters[j - 1];
                EmitTrailVertex(cursor, lit, record.cameraToWorld, Shifted(p, s, -half), color, u[k], pointSide, 1.0f);
                EmitTrailVertex(cursor, lit, record.cameraToWorld, Shifted(p, s, half), color, u[k], pointSide, 0.0f);
                continue;
            }
            const Vector2f& s = pointSide;
            const Vector3f first = Shifted(p, s, half);
            const Vector3f second = Shifted(p, s, -half);
            // The repeated end vertices join this strip to its neighbours with degenerate triangles.
            if (j == 0)
                EmitTrailVertex(cursor, lit, record.cameraToWorld, first, color, u[k], s, 1.0f);
            EmitTrailVertex(cursor, lit, record.cameraToWorld, first, color, u[k], s, 1.0f);
            EmitTrailVertex(cursor, lit, record.cameraToWorld, second, color, u[k], s, 0.0f);
            // With the repeats, a ribbon takes 2n + 4 vertices: 6 for n = 1, and 3 + 2 + 2 + 3 =
            // 10 for n = 3. Space reserved for the trails has to follow this count.
            if (j == n)
                EmitTrailVertex(cursor, lit, record.cameraToWorld, second, color, u[k], s, 0.0f);
        }
    }
}
} // namespace

void FillParticleTrailJobRecord(ParticleTrailJobRecord& record, ParticleBuffer& buffer,
                                ParticleSystemModuleSet& modules, const Matrix4x4f& worldToCamera,
                                const Matrix4x4f& simulationToWorld, const Vector3f& emitterScale,
                                bool simulatesInWorld, bool renderModeIsMesh)
{
    // Only the pointers are stored, so both objects must stay alive until the job has handed them
    // to ReleaseParticleData.
    record.buffer = &buffer;
    record.modules = &modules;
    // When the system already simulates in world space, its points need no special case: the
    // simulation matrix is then the identity.
    record.worldSpacePoints = modules.trail.worldSpace && !simulatesInWorld ? 1 : 0;
    const Matrix4x4f simulation = simulatesInWorld ? Matrix4x4f::identity : simulationToWorld;
    // Points stored in world space must not pass through the simulation matrix again, so they go
    // straight to the camera.
    record.toCamera = record.worldSpacePoints ? worldToCamera : worldToCamera * simulation;
    worldToCamera.InvertAffine(record.cameraToWorld);
    record.emitterToWorld = simulation;
    record.emitterScale = emitterScale;
    record.sizeAffectsWidth = modules.trail.sizeAffectsWidth ? 1 : 0;
    record.inheritParticleColor = modules.trail.inheritParticleColor ? 1 : 0;
    record.renderModeIsMesh = renderModeIsMesh ? 1 : 0;
}

uint64_t WriteParticleTrails(const ParticleTrailJobRecord& record, uint8_t* vertices)
{
    const ParticleBuffer& buffer = *record.buffer;
    const ParticleSystemModuleSet& modules = *record.modules;
    const ParticleTrailStore& store = buffer.trails;
    if (!buffer.hasTrails || store.maxPoints == 0 || vertices == nullptr)
        return 0;
    const float s = record.emitterScale.x * record.emitterScale.y * record.emitterScale.z;
    // One uniform factor stands for the three axes: a scale of (1, 1, 8) gives 2. The absolute
    // value drops the sign of a mirrored emitter.
    const float scale = std::cbrt(std::fabs(s));
    // One more than the ring holds, for the particle's current position at the head of the line.
    const int maxLine = int(store.maxPoints) + 1;
    const size_t pointBytes = (size_t(maxLine) * sizeof(Vector3f) + 3) & ~size_t(3);
    Vector3f stackPoints[kStackPointBytes / sizeof(Vector3f)];
    Vector3f* points = stackPoints;
    // With 12-byte points, 166 take 1992 bytes and stay on the stack, while 167 take 2004 and are
    // allocated.
    if (pointBytes >= kStackPointBytes)
        points = static_cast<Vector3f*>(ENGINE_MALLOC_ALIGNED(kMemTempAlloc, pointBytes, 4));
    // Sized for the longest possible line, then attached again for each particle with its actual
    // point count.
    void* workspaceMemory = ENGINE_MALLOC_ALIGNED(kMemTempAlloc, LineBuilder::WorkspaceBytes(maxLine), 16);
    if (points == nullptr || workspaceMemory == nullptr)
    {
        if (points != stackPoints && points != nullptr)
            ENGINE_FREE(kMemTempAlloc, points);
        if (workspaceMemory != nullptr)
            ENGINE_FREE(kMemTempAlloc, workspaceMemory);
        return 0;
    }
    uint8_t* cursor = vertices;
    const size_t count = std::min<size_t>(buffer.GetParticleCount(), store.particleCapacity);
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t n = std::min(store.counts[i], store.maxPoints);
        if (n == 0)
            continue;
        // Newest stored point first after the head, back along the path.
        const ParticleTrailPoint* ring = store.Ring(i);
        for (uint64_t k = 0; k < n; ++k)
        {
            // The ring is read from its start with wrap-around and filled in from the back: with
            // maxPoints 4, start 3 and n = 3, entries 3, 0, 1 go to points 3, 2, 1.
            const ParticleTrailPoint& q = ring[(store.starts[i] + k) % store.maxPoints];
            points[n - k] = Vector3f(q.x, q.y, q.z);
        }
        const Vector3f position(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        // A particle past its lifetime keeps its head on the newest stored point, so a world-space
        // trail stops growing. Index 1 exists because n is at least 1.
        if (record.worldSpacePoints && buffer.agePercent[i] > 100.0f)
            points[0] = points[1];
        else if (record.worldSpacePoints)
            points[0] = record.emitterToWorld.MultiplyPoint3(position);
        else
            points[0] = position;
        ParticleRecord particle;
        buffer.GetParticleRecords(&particle, 1, i);
        const float width = TrailWidth(record, buffer, i) * scale;
        const PackedColorRGBA color = ParticleColor(record, modules, particle);
        LineWorkspace workspace;
        LineBuilder::AttachWorkspace(workspace, workspaceMemory, int(n + 1));
        float totalLength = 0.0f;
        LineBuilder::PrepareWorkspace(workspace, totalLength, record.toCamera, points, width);
        WriteRibbon(cursor, record, modules, workspace, totalLength, width, color, particle.randomSeed);
    }
    if (points != stackPoints)
        ENGINE_FREE(kMemTempAlloc, points);
    ENGINE_FREE(kMemTempAlloc, workspaceMemory);
    const size_t stride = modules.trail.generateLightingData ? sizeof(LineLitVertex) : sizeof(LineVertex);
    return uint64_t(cursor - vertices) / stride;
}

void ParticleTrailGeometryJob(void* entry)
{
    DynamicGeometryJobData& slot = *static_cast<DynamicGeometryJobData*>(entry);
    ParticleTrailJobRecord& record = *static_cast<ParticleTrailJobRecord*>(slot.userData);
    // A null buffer marks a record already finished, so a second run neither writes nor releases.
    if (record.buffer == nullptr)
        return;
    if (slot.vertices != nullptr && record.modules != nullptr)
        WriteParticleTrails(record, static_cast<uint8_t*>(slot.vertices));
    // The pointers are moved to locals and the record is cleared before the release. This part
    // runs even when there was no vertex memory to write to, so the data is still given back.
    ParticleBuffer* buffer = record.buffer;
    ParticleSystemModuleSet* modules = record.modules;
    record.buffer = nullptr;
    record.modules = nullptr;
    ReleaseParticleData(buffer, modules);
}
