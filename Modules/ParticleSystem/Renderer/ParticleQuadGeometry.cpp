// The quad generators: the basis and corners of each orientation, the size limits, normals, sheet
// UVs and the vertex writing of the default and the custom layouts.
#include "Modules/ParticleSystem/Renderer/ParticleQuadGeometry.h"

#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Inlined into the generators' loops; ParticleSinCos is the same for callers outside.
inline void FixedSinCos(float angle, float& sine, float& cosine)
{
    // round(x) by adding and subtracting 2^23 with x's sign: the fraction left is the turn's phase.
    auto roundHalf = [](float x) {
        // From 2^23 on, neighbouring floats are 1 apart, so the addition itself rounds. The two
        // operations must stay as written: under relaxed floating-point rules a compiler may
        // cancel them and return x unrounded.
        const float big = x >= 0.0f ? 8388608.0f : -8388608.0f;
        return (x + big) - big;
    };
    // An odd polynomial close to the Taylor series of sin(2πx). It fits only for x from -0.25 to
    // 0.25, and both arguments below stay within that range.
    auto poly = [](float x) {
        const float x2 = x * x;
        return x * (6.283185f + x2 * (-41.34166f + x2 * (81.60182f + x2 * (-76.56862f + x2 * 39.657032f))));
    };
    // The angle in turns: the factor is 1/(2π).
    const float t = angle * 0.15915494f;
    const float u = t - 0.25f;
    // cos(2πt) equals sin(2π(0.25 - |f|)), with f the signed distance to the nearest whole turn.
    // For the angle π, t is 0.5, |f| is 0.5 and poly(-0.25) gives about -1.
    cosine = poly(0.25f - std::fabs(t - roundHalf(t)));
    // The sine is the cosine a quarter turn earlier, hence u. For π/2, u is 0 and poly(0.25) gives
    // about 1.
    sine = poly(0.25f - std::fabs(u - roundHalf(u)));
}
} // namespace

void ParticleSinCos(float angle, float& sine, float& cosine)
{
    FixedSinCos(angle, sine, cosine);
}

void ComputeSheetGridUVs(float frame, float frameCount, uint32_t columns, float inverseColumns, float inverseRows,
                         float uv[4][2])
{
    // With a sheet of 4 columns and 2 rows, 8 frames and frame 0.7: c is 5.6, the frame index 5,
    // the row floor(1.4) = 1 and the column 5 - 4 = 1. The UVs then span 0.25 to 0.5 across and 0
    // to 0.5 up.
    const float c = frame * frameCount;
    const float b = std::floor(c);
    const float w = inverseColumns;
    const float h = inverseRows;
    const float row = std::floor(c * w);
    const float column = b - float(columns) * row;
    const float left = column * inverseColumns;
    // V grows upwards while rows count downwards, so row 0 is the top of the sheet: with h = 0.5
    // it spans 0.5 to 1.
    const float bottom = 1.0f - h - row * h;
    const float entries[4][2] = {
        {left, bottom + h}, {left + inverseColumns, bottom + h}, {left + inverseColumns, bottom}, {left, bottom}};
    std::memcpy(uv, entries, sizeof(entries));
}

namespace
{
Vector3f NormalizeTiny(const Vector3f& v)
{
    // Vectors shorter than about 1e-15 become zero instead of being divided by a vanishing length.
    // For a collapsed quad this leaves the normals at the plain facing normal and the tangent at
    // zero.
    const float squared = SqrMagnitude(v);
    return squared > 1e-30f ? v / std::sqrt(squared) : Vector3f::zero;
}

Vector3f Column(const float m[3][3], int c)
{
    return Vector3f(m[0][c], m[1][c], m[2][c]);
}

Vector3f Apply(const float m[3][3], const Vector3f& v)
{
    return Vector3f(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                    m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// Ry(-ry) · Rx(-rx) · Rz(-rz), by columns.
void Rotation3D(float rx, float ry, float rz, Vector3f e[3])
{
    float sx, cx, sy, cy, sz, cz;
    // The negated angles make the result agree with the flat case in BuildCorners: with rx and ry
    // zero, the first two columns are (cos rz, -sin rz, 0) and (sin rz, cos rz, 0).
    FixedSinCos(-rx, sx, cx);
    FixedSinCos(-ry, sy, cy);
    FixedSinCos(-rz, sz, cz);
    const float y[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const float x[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float z[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    float yx[3][3], m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            yx[r][c] = y[r][0] * x[0][c] + y[r][1] * x[1][c] + y[r][2] * x[2][c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = yx[r][0] * z[0][c] + yx[r][1] * z[1][c] + yx[r][2] * z[2][c];
    for (int c = 0; c < 3; ++c)
        e[c] = Column(m, c);
}

struct Corners
{
    // World-space corners. Corner 2 lies opposite corner 0 and corner 3 opposite corner 1, which
    // is why two offsets are enough: Generate negates them for the other pair.
    Vector3f k[4];
    // Offsets of corners 0 and 1 whose normals bend the facing normal.
    Vector3f o0, o1;
};

struct QuadSetup
{
    float basis[3][3]; // R′, rows scaled by the emitter scale (x, z, y)
    Vector3f cameraPosition;
    Vector3f cameraUp;
    // Borrowed from the particle buffer, so its size arrays must not be reallocated while quads
    // are written. Without 3D sizes both pointers lead to the x array.
    const float* sizeX;
    const float* sizeY;
    bool defaultLayout;
};

// Builds one particle's corners around its world position P. The half extents hw and hh have been
// through the size limits, while width and height are the unlimited sizes and scale the pivot.
// Each instantiation keeps only the branch of its orientation.
template <QuadOrientation O, QuadSizeKind S>
void BuildCorners(const QuadSetup& setup, const ParticleGeometryJobRecord& record, const ParticleBuffer& buffer,
                  size_t i, const Vector3f& P, float hw, float hh, float width, float height, Corners& out)
{
    const Vector3f& pivot = record.settings.pivot;
    const Vector3f& scale = record.emitterScale;
    float sine = 0.0f, cosine = 1.0f;
    if constexpr (O != kQuadStretched)
        FixedSinCos(buffer.rotation.z[i], sine, cosine);
    if constexpr (O == kQuadStretched)
    {
        const Vector3f v(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                         buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                         buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
        // This subtraction needs the record's camera velocity in camera space already, which
        // PrepareGeometryJobFrame sees to before the generators run.
        const Vector3f vc = record.simulationToCamera.MultiplyVector3(v) -
                            record.cameraVelocity * (record.settings.cameraVelocityScale * scale.x);
        const float squared = SqrMagnitude(vc);
        // A particle with no motion relative to the camera gets 0, which removes the pivot shift
        // along the motion and the length stretch, so head and tail practically coincide.
        const float inv = squared <= 1e-30f ? 0.0f : 1.0019569f / std::sqrt(squared);
        const float px = S == kQuadGeneralSize ? pivot.x : 0.0f;
        const float py = S == kQuadGeneralSize ? pivot.y : 0.0f;
        Vector3f head = record.worldToCamera.MultiplyPoint3(P) + vc * (2.0f * py * height * inv);
        // The tail trails by a time share of the velocity plus a share of the size. With
        // velocityScale 0.1, lengthScale 2, scale 1, height 0.5 and speed 4, inv is about 0.25 and
        // stretch about 0.35, so the quad is about 1.4 long. Height is the unlimited size, so the
        // size limits act on the width alone.
        const float stretch = record.settings.velocityScale + record.settings.lengthScale * scale.x * height * inv;
        Vector3f tail = head - vc * stretch;
        // The eye is the origin of camera space, so this cross product is perpendicular to the
        // plane through the eye and the streak. Dropping z keeps the width parallel to the view
        // plane. A streak pointing straight at the eye has no such plane, and its width becomes
        // zero.
        const Vector3f cross = Cross(tail, head);
        const float planar = cross.x * cross.x + cross.y * cross.y;
        Vector3f side = planar <= 1e-30f ? Vector3f::zero : Vector3f(cross.x, cross.y, 0.0f) / std::sqrt(planar);
        side = side * hw;
        head += side * (2.0f * px);
        tail += side * (2.0f * px);
        head = record.cameraToWorld.MultiplyPoint3(head);
        tail = record.cameraToWorld.MultiplyPoint3(tail);
        // The side is a direction, so it goes through the basis without a translation. For this
        // orientation the basis is the camera's rotation with the emitter scale.
        const Vector3f worldSide = Apply(setup.basis, side);
        out.k[0] = head + worldSide;
        out.k[1] = tail + worldSide;
        out.k[2] = tail - worldSide;
        out.k[3] = head - worldSide;
        out.o0 = out.o1 = worldSide;
        return;
    }
    else if constexpr (O == kQuadHorizontal || O == kQuadVertical)
    {
        float sp, cp;
        // An eighth of a turn aims the offsets at the corners instead of the edges. At rotation 0
        // both factors are 0.7071, so c1 is 0.7071 (A hw + B hh) and c2 is 0.7071 (B hh - A hw).
        FixedSinCos(buffer.rotation.z[i] + 0.7853982f, sp, cp);
        const Vector3f c1 = record.axisA * (hw * cp) + record.axisB * (hh * sp);
        const Vector3f c2 = record.axisB * (hh * cp) - record.axisA * (hw * sp);
        Vector3f shift = Vector3f::zero;
        if constexpr (S == kQuadGeneralSize)
        {
            // The pivot is rotated along with the quad. At rotation 0 the shift is (pw, pivot.z *
            // width, ph) for a horizontal quad and (pw, ph, pivot.z * width) for a vertical one.
            const float pw = pivot.x * width, ph = pivot.y * height;
            if constexpr (O == kQuadHorizontal)
                shift = Vector3f(pw, pivot.z * width * cosine - ph * sine, ph * cosine + pivot.z * width * sine);
            else
                shift = Vector3f(pw * cosine + ph * sine, ph * cosine - pw * sine, pivot.z * width);
        }
        out.k[0] = P + Apply(setup.basis, shift + c1);
        out.k[1] = P + Apply(setup.basis, shift + c2);
        out.k[2] = P + Apply(setup.basis, shift - c1);
        out.k[3] = P + Apply(setup.basis, shift - c2);
        // The offsets leave the pivot shift out, so the pivot does not bend the normals here.
        out.o0 = Apply(setup.basis, c1);
        out.o1 = Apply(setup.basis, c2);
        return;
    }
    else
    {
        constexpr bool k3D = O == kQuadAlignedBillboard3D || O == kQuadFacingBillboard3D ||
                             O == kQuadVelocityBillboard3D;
        Vector3f e[3];
        if constexpr (k3D)
            Rotation3D(buffer.rotation.x[i], buffer.rotation.y[i], buffer.rotation.z[i], e);
        else
        {
            // Positive angles turn the axes clockwise in their plane: at a quarter turn the first
            // axis is (0, -1, 0) and the second (1, 0, 0).
            e[0] = Vector3f(cosine, -sine, 0.0f);
            e[1] = Vector3f(sine, cosine, 0.0f);
            e[2] = Vector3f(0.0f, 0.0f, 1.0f);
        }
        float frame[3][3];
        // Aligned billboards share one basis for all particles. The others build a frame of their
        // own from the direction to the particle or from its velocity.
        if constexpr (O == kQuadAlignedBillboard || O == kQuadAlignedBillboard3D)
            std::memcpy(frame, setup.basis, sizeof(frame));
        else
        {
            Vector3f dir;
            Vector3f right;
            if constexpr (O == kQuadFacingBillboard || O == kQuadFacingBillboard3D)
            {
                const Vector3f toParticle = P - setup.cameraPosition;
                // A particle at the camera's own position has no direction, so the z axis stands
                // in. The x axis does the same below when the direction runs along the camera's up
                // axis.
                dir = SqrMagnitude(toParticle) <= 1e-30f ? Vector3f(0.0f, 0.0f, 1.0f) : NormalizeTiny(toParticle);
                const Vector3f r = Cross(setup.cameraUp, dir);
                right = SqrMagnitude(r) <= 1e-30f ? Vector3f(1.0f, 0.0f, 0.0f) : NormalizeTiny(r);
            }
            else
            {
                const Vector3f v(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                                 buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                                 buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
                const Vector3f world = record.simulationToWorld.MultiplyVector3(v);
                dir = SqrMagnitude(world) <= 1e-30f ? Vector3f(0.0f, 0.0f, 1.0f) : NormalizeTiny(world);
                const float planar = dir.x * dir.x + dir.y * dir.y;
                // The horizontal part of the direction, turned a quarter about z. Motion along x
                // gives right = (0, 1, 0) and up = (0, 0, 1); motion along z has no x or y part
                // and falls back to the x axis.
                right = planar <= 1e-30f ? Vector3f(1.0f, 0.0f, 0.0f)
                                         : Vector3f(-dir.y, dir.x, 0.0f) / std::sqrt(planar);
            }
            const Vector3f up = Cross(dir, right);
            const Vector3f a = right * scale.x, b = up * scale.y, c = dir * scale.z;
            for (int r = 0; r < 3; ++r)
            {
                // The scaled axes become the columns of the frame. Indexing from x relies on
                // Vector3f storing its three floats one after the other.
                frame[r][0] = (&a.x)[r];
                frame[r][1] = (&b.x)[r];
                frame[r][2] = (&c.x)[r];
            }
        }
        const Vector3f U = Apply(frame, e[0]), V = Apply(frame, e[1]), W = Apply(frame, e[2]);
        float a = 0.0f, b = 0.0f, z = 0.0f;
        if constexpr (S == kQuadGeneralSize)
        {
            // With pivot.x 0.5, width 2 and hw 1, a is 1 and the corners lie 0 and 2 along U, so
            // the left edge passes through the particle's position. When a size limit reduces hw,
            // the pivot offset keeps its full length.
            a = pivot.x * width;
            b = pivot.y * height;
            z = pivot.z * setup.sizeX[i];
        }
        const Vector3f base = P + W * z;
        out.k[0] = base + U * (a - hw) + V * (b + hh);
        out.k[1] = base + U * (a + hw) + V * (b + hh);
        out.k[2] = base + U * (a + hw) + V * (b - hh);
        out.k[3] = base + U * (a - hw) + V * (b - hh);
        // Measured from the particle's position, so here a pivot does bend the normals.
        out.o0 = out.k[0] - P;
        out.o1 = out.k[1] - P;
    }
}

// Sets up the shared basis and, for custom streams, a record per particle, then makes one pass
// over the slots in drawing order with four vertices a slot.
template <QuadOrientation O, QuadSizeKind S>
void Generate(void* vertices, const ParticleGeometryJobRecord& record, const ParticleBuffer& buffer,
              const ParticleRenderScratch& scratch)
{
    const ParticleRendererSettings& settings = record.settings;
    const size_t n = buffer.GetParticleCount();
    // Five particles give 8 slots, so the destination needs room for 32 vertices.
    const size_t rounded = (n + 3) & ~size_t(3);
    const size_t stride = settings.vertexStride;
    if (vertices == nullptr || stride == 0)
        return;
    QuadSetup setup;
    // The camera's axes serve every orientation except aligned billboards in world or local
    // alignment, which take the identity (a null source) or the emitter's rotation.
    const Matrix4x4f* source = &record.cameraToWorld;
    if (O == kQuadAlignedBillboard || O == kQuadAlignedBillboard3D)
    {
        if (settings.renderAlignment == kParticleRenderSpaceWorld)
            source = nullptr;
        else if (settings.renderAlignment == kParticleRenderSpaceLocal)
            source = &record.emitterRotation;
    }
    const float rowScale[3] = {record.emitterScale.x, record.emitterScale.z, record.emitterScale.y};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            setup.basis[r][c] = (source != nullptr ? source->Get(r, c) : (r == c ? 1.0f : 0.0f)) * rowScale[r];
    setup.cameraPosition = record.cameraToWorld.GetPosition();
    setup.cameraUp = record.cameraToWorld.GetAxisY();
    const ParticleTriple& sizes = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    setup.sizeX = sizes.x.data();
    setup.sizeY = buffer.hasSize3D ? sizes.y.data() : sizes.x.data();
    setup.defaultLayout = settings.useCustomVertexStreams == 0;

    // Custom streams: one record per particle, copied into each of its vertices.
    const size_t recordSize = setup.defaultLayout ? 0 : settings.streamRecordSize;
    uint8_t stackRecords[1999];
    uint8_t* heapRecords = nullptr;
    uint8_t* records = nullptr;
    VertexStreamSlots slots;
    std::memset(&slots, 0, sizeof(slots));
    if (!setup.defaultLayout)
    {
        const size_t bytes = recordSize * rounded;
        // The 15 spare bytes pay for the alignment, leaving 1984 usable. With 32-byte records, 60
        // particles fit on the stack, while 64 need 2048 bytes and go to the heap.
        if (bytes + 15 <= sizeof(stackRecords))
            records = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(stackRecords) + 15) & ~uintptr_t(15));
        else
            records = heapRecords = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        if (records == nullptr)
            return;
        // Values that nothing writes are then zero in the vertices instead of leftover memory.
        if (bytes != 0)
            std::memset(records, 0, bytes);
        WriteParticleVertexStreams(settings.vertexStreams, records, recordSize,
                                   O == kQuadAlignedBillboard3D || O == kQuadFacingBillboard3D ||
                                       O == kQuadVelocityBillboard3D,
                                   record, buffer, scratch, slots);
    }

    // Without the flag or the frame array, each quad keeps the full 0 to 1 UVs set in the loop.
    const bool frames = (record.textureSheet & (1u << 30)) != 0 && scratch.frames != nullptr;
    const uint32_t columns = record.textureSheet & 0xFFFu;
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (size_t slot = 0; slot < rounded; ++slot)
    {
        // Slot counts in drawing order and i is the particle's place in the buffer. Everything per
        // particle is read through i, while the output only moves forward. Sorted pairs are padded
        // with the last pair, so their spare slots repeat that particle; in buffer order the spare
        // slots fail the check below.
        const size_t i = scratch.pairs != nullptr ? scratch.pairs[slot].index : slot;
        if (i >= n)
        {
            // The slot's tail past the live particles: degenerate, never drawn.
            std::memset(out, 0, 4 * stride);
            out += 4 * stride;
            continue;
        }
        const Vector3f local(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        const Vector3f P = record.simulationToWorld.MultiplyPoint3(local);
        const float depth =
            record.depthRow[0] * local.x + record.depthRow[1] * local.y + record.depthRow[2] * local.z + record.depthRow[3];
        const float width = setup.sizeX[i];
        const float height = S == kQuadGeneralSize ? setup.sizeY[i] : width;
        // The floor keeps the ratio below from dividing by zero. A particle of size 0 still ends
        // with zero half extents.
        const float largest = std::max(std::max(width, height), 1e-6f);
        const float smallestAllowed = record.orthographicMinimum + record.perspectiveMinimum * depth;
        const float largestAllowed = record.orthographicMaximum + record.perspectiveMaximum * depth;
        // A negative lower limit collapses the quad, whereas a negative upper limit means no cap.
        // When the two limits conflict the upper one wins, because it is applied last.
        float half = smallestAllowed >= 0.0f ? std::max(largest, smallestAllowed) * 0.5f : 0.0f;
        if (largestAllowed >= 0.0f)
            half = std::min(half, largestAllowed * 0.5f);
        // One ratio for both extents keeps the proportions. A particle of 8 by 4 with an upper
        // limit of 5 has half 2.5 and k 0.3125, which gives hw 2.5 and hh 1.25.
        const float k = half / largest;
        float hw = width * k, hh = height * k;
        // An expired particle keeps its slot, so the vertex count matches the draw, but its
        // extents are zero.
        if (buffer.agePercent[i] >= 100.0f)
            hw = hh = 0.0f;
        if (S == kQuadSquareSize)
            hh = hw;

        Corners corners;
        BuildCorners<O, S>(setup, record, buffer, i, P, hw, hh, width, height, corners);
        // The corner weight controls how far the normals spread. At weight 0 all four equal the
        // facing normal.
        const Vector3f d0 = NormalizeTiny(corners.o0) * record.cornerNormalWeight;
        const Vector3f d1 = NormalizeTiny(corners.o1) * record.cornerNormalWeight;
        const Vector3f normals[4] = {record.facingNormal + d0, record.facingNormal + d1, record.facingNormal - d0,
                                     record.facingNormal - d1};
        float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        if (frames)
            ComputeSheetGridUVs(scratch.frames[i], record.frameCount, columns, record.inverseColumns,
                                record.inverseRows, uv);
        const uint32_t colour = scratch.colors[i];
        if (setup.defaultLayout)
        {
            // The default vertex takes 36 bytes: position at 0, normal at 12, colour at 24 and UV
            // at 28. The stride must be at least that.
            for (int c = 0; c < 4; ++c)
            {
                std::memcpy(out, &corners.k[c], 12);
                std::memcpy(out + 12, &normals[c], 12);
                std::memcpy(out + 24, &colour, 4);
                std::memcpy(out + 28, uv[c], 8);
                out += stride;
            }
            continue;
        }
        uint8_t* particleRecord = records + i * recordSize;
        // Slots point into the first record, so the same offset is applied to this particle's
        // record. With 32-byte records and a slot 12 bytes in, particle 3 is written at byte 108.
        // A stream that is not listed gives null.
        auto place = [&](uint32_t id) -> float* {
            return slots.slots[id] != nullptr
                       ? reinterpret_cast<float*>(particleRecord + (slots.slots[id] - records))
                       : nullptr;
        };
        if (float* centre = place(kParticleVertexStreamCenter))
            std::memcpy(centre, &P, 12);
        float* velocity = place(kParticleVertexStreamVelocity3);
        float* speed = place(kParticleVertexStreamSpeed);
        if (velocity != nullptr || speed != nullptr)
        {
            // Custom streams get the velocity in world space with the animated part included, and
            // the speed is the length of that vector.
            const Vector3f v = record.simulationToWorld.MultiplyVector3(
                Vector3f(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                         buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                         buffer.velocity.z[i] + buffer.animatedVelocity.z[i]));
            if (velocity != nullptr)
                std::memcpy(velocity, &v, 12);
            if (speed != nullptr)
                *speed = Magnitude(v);
        }
        const Vector3f tangent = NormalizeTiny(corners.k[1] - corners.k[0]);
        // The pieces are packed as position, normal, colour, stream record and tangent, leaving
        // out those not listed. The vertex declaration has to describe the same order.
        for (int c = 0; c < 4; ++c)
        {
            uint8_t* cursor = out;
            // Only what the list holds: the layout has no room for an unlisted position.
            if (slots.slots[kParticleVertexStreamPosition] != nullptr)
            {
                std::memcpy(cursor, &corners.k[c], 12);
                cursor += 12;
            }
            if (slots.slots[kParticleVertexStreamNormal] != nullptr)
            {
                std::memcpy(cursor, &normals[c], 12);
                cursor += 12;
            }
            if (slots.slots[kParticleVertexStreamColor] != nullptr)
            {
                std::memcpy(cursor, &colour, 4);
                cursor += 4;
            }
            if (recordSize != 0)
            {
                // The four corners share one record, so the values that differ by corner are
                // overwritten in it just before each copy. Copying earlier would give a vertex the
                // previous corner's values.
                if (float* uv0 = place(kParticleVertexStreamUV))
                    std::memcpy(uv0, uv[c], 8);
                if (float* uv1 = place(kParticleVertexStreamUV2))
                    std::memcpy(uv1, uv[c], 8);
                if (float* index = place(kParticleVertexStreamVertexIndex))
                    *index = float(c);
                std::memcpy(cursor, particleRecord, recordSize);
                cursor += recordSize;
            }
            if (slots.slots[kParticleVertexStreamTangent] != nullptr)
            {
                const float t[4] = {tangent.x, tangent.y, tangent.z, -1.0f};
                std::memcpy(cursor, t, 16);
            }
            // The next vertex starts a full stride on, however many bytes the listed pieces
            // filled.
            out += stride;
        }
    }
    if (heapRecords != nullptr)
        ENGINE_FREE(kMemTempAlloc, heapRecords);
}

typedef void (*QuadGenerator)(void*, const ParticleGeometryJobRecord&, const ParticleBuffer&,
                              const ParticleRenderScratch&);

// The order matters: the size kind indexes this pair directly, just as the orientation indexes the
// table below.
template <QuadOrientation O> constexpr QuadGenerator kPair[2] = {&Generate<O, kQuadSquareSize>,
                                                                 &Generate<O, kQuadGeneralSize>};

const QuadGenerator* const kGenerators[kQuadNone] = {
    kPair<kQuadAlignedBillboard>,  kPair<kQuadAlignedBillboard3D>,  kPair<kQuadFacingBillboard>,
    kPair<kQuadFacingBillboard3D>, kPair<kQuadVelocityBillboard>,   kPair<kQuadVelocityBillboard3D>,
    kPair<kQuadStretched>,         kPair<kQuadHorizontal>,          kPair<kQuadVertical>,
};
} // namespace

void GenerateParticleQuads(QuadOrientation orientation, QuadSizeKind size, void* vertices,
                           const ParticleGeometryJobRecord& record, const ParticleSystemModuleSet& /*modules*/,
                           const ParticleBuffer& buffer, const ParticleRenderScratch& scratch)
{
    // kQuadNone is also the table's length, so this check keeps the lookup in bounds. Nothing is
    // written in that case.
    if (orientation >= kQuadNone)
        return;
    kGenerators[orientation][size](vertices, record, buffer, scratch);
}
