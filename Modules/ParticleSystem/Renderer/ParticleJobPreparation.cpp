// The geometry job's record: camera values on the main thread, sorting, colours, billboard axes and
// normals on the job's worker.
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

ParticleCameraState MakeParticleCameraState(const CameraCullingParameters& parameters,
                                            const Matrix4x4f& worldToCamera)
{
    ParticleCameraState camera;
    camera.worldToCamera = worldToCamera;
    camera.orthographic = parameters.orthographic;
    camera.projectionFactor = parameters.projectionFactor;
    camera.viewScale = parameters.viewScale;
    camera.velocity = parameters.velocity;
    return camera;
}

// The view must be affine for this inverse. In the product the simulation matrix acts first, then
// the view.
void SetJobMatrices(ParticleGeometryJobRecord& record, const Matrix4x4f& view, const Matrix4x4f& simulation,
                    const Matrix4x4f& rotation)
{
    record.worldToCamera = view;
    view.InvertAffine(record.cameraToWorld);
    record.simulationToWorld = simulation;
    record.simulationToCamera = view * simulation;
    record.emitterRotation = rotation;
}

// Fills the camera and transform part of the record only. Settings, buffer, modules and mesh list
// are not set here, yet PrepareGeometryJobFrame and Execute read them, so the caller has to supply
// them.
void PrepareGeometryJobRecord(ParticleSystemRenderer& renderer, ParticleSystem& system,
                              const ParticleCameraState& camera, ParticleGeometryJobRecord& record)
{
    const ParticleRendererSettings& settings = renderer.GetSettings();
    // Mesh transforms read a per-particle rotation axis when the buffer has one.
    if (settings.renderMode == kParticleRenderMesh)
        system.EnableAxisOfRotationChannel();
    Transform* transform = static_cast<Transform*>(system.GetGameObject().GetTransformComponent());
    Matrix4x4f simulation = Matrix4x4f::identity;
    Matrix4x4f rotation = Matrix4x4f::identity;
    if (transform != nullptr)
    {
        // World-space simulation keeps the identity, since its positions are already in world
        // space. The rotation is taken in both cases, because Local mesh alignment needs it.
        if (system.GetSettings().moveWithTransform != kParticleSimulationWorld)
            simulation = transform->GetLocalToWorldMatrix();
        rotation.SetTR(Vector3f::zero, transform->GetRotation());
    }
    Matrix4x4f toCamera;
    MultiplyMatrices3x4(camera.worldToCamera, simulation, toCamera);
    // Row 2 of the simulation-to-camera matrix yields camera-space depth without a full transform.
    for (int c = 0; c < 4; ++c)
        record.depthRow[c] = toCamera.Get(2, c);

    // Only the pair matching the projection is filled below; the other stays zero.
    record.perspectiveMinimum = record.perspectiveMaximum = 0.0f;
    record.orthographicMinimum = record.orthographicMaximum = 0.0f;
    const float s = camera.viewScale;
    if (camera.orthographic)
    {
        record.orthographicMinimum = settings.minParticleSize * s;
        record.orthographicMaximum = settings.maxParticleSize * s;
    }
    else
    {
        // The sign follows camera space, where depth in front of the camera is negative: a maximum
        // of 0.5 with view scale 2 and projection factor 4 gives -0.25.
        record.perspectiveMinimum = settings.minParticleSize * -s / camera.projectionFactor;
        record.perspectiveMaximum = settings.maxParticleSize * -s / camera.projectionFactor;
    }
    // A projection factor of zero makes the divisions infinite or NaN. Minimums then become 0 and
    // maximums -1, so the job gets finite limits.
    if (!std::isfinite(record.perspectiveMinimum))
        record.perspectiveMinimum = 0.0f;
    if (!std::isfinite(record.orthographicMinimum))
        record.orthographicMinimum = 0.0f;
    if (!std::isfinite(record.perspectiveMaximum))
        record.perspectiveMaximum = -1.0f;
    if (!std::isfinite(record.orthographicMaximum))
        record.orthographicMaximum = -1.0f;

    SetJobMatrices(record, camera.worldToCamera, simulation, rotation);
    // Still in world space; PrepareGeometryJobFrame rotates it into camera space.
    record.cameraVelocity = camera.velocity;
    record.emitterScale = system.GetState().emitterScale;
    int32_t columns = 1, rows = 1;
    system.GetTextureSheetTiles(columns, rows);
    // Replaces the low 24 bits and keeps the flags above them. Each count has 12 bits, so 4095 is
    // the largest; 4 columns and 2 rows pack to 4 + 2 * 4096 = 8196.
    record.textureSheet = (record.textureSheet & 0xFF000000u) | (uint32_t(columns) & 0xFFFu) |
                          ((uint32_t(rows) & 0xFFFu) << 12);
}

// The modules work on a copy, so the buffer's own colours stay as they are. Colour by speed runs
// second and starts from the result of the colour module. Scratch colours must exist when there
// are particles.
void FillVertexColors(const ParticleSystemModuleSet& modules, const ParticleBuffer& buffer,
                      ParticleRenderScratch& scratch)
{
    const size_t n = buffer.GetParticleCount();
    if (n != 0)
        std::memcpy(scratch.colors, buffer.color.data(), n * sizeof(uint32_t));
    // Clears the padding entries up to the multiple of four.
    for (size_t i = n; i < scratch.count; ++i)
        scratch.colors[i] = 0;
    PackedColorRGBA* colors = reinterpret_cast<PackedColorRGBA*>(scratch.colors);
    if (modules.color.enabled)
        modules.color.Update(buffer, colors);
    if (modules.colorBySpeed.enabled)
        modules.colorBySpeed.Update(buffer, colors);
    if (modules.uv.enabled && scratch.frames != nullptr)
        modules.uv.Update(buffer, scratch.frames);
}

void ComputeSortKeys(ParticleSortPair* pairs, const float depthRow[4], const ParticleBuffer& buffer, int sortMode)
{
    const size_t n = buffer.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        float key = 0.0f;
        const float age = buffer.agePercent[i];
        switch (sortMode)
        {
        case kParticleSortByDistance:
            // The clamp keeps each key negative, as the bit comparison in SortParticles needs.
            // Particles level with or behind the camera share the clamped key and sort last.
            key = std::min(depthRow[0] * buffer.position.x[i] + depthRow[1] * buffer.position.y[i] +
                               depthRow[2] * buffer.position.z[i] + depthRow[3],
                           -1.1920929e-7f);
            break;
        case kParticleSortOldestInFront:
            // Keys sort in descending order, so age 20 (key 80) comes before age 90 (key 10) and
            // the oldest end up last. The clamp stops ages over 100 from giving negative keys,
            // whose sign bit would put them first.
            key = std::max(100.0f - age, 0.0f);
            break;
        case kParticleSortYoungestInFront:
            key = age;
            break;
        default:
            break;
        }
        pairs[i].index = uint32_t(i);
        pairs[i].key = key;
    }
}

namespace
{
// Compared as unsigned integers, negative floats rank by magnitude, so -10 sorts ahead of -2:
// farthest first. Integer comparison also keeps the ordering consistent for NaN keys, which
// std::sort requires.
uint32_t KeyBits(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, 4);
    return bits;
}
} // namespace

void SortParticles(const Matrix4x4f& simulationToCamera, const Matrix4x4f& cameraToSimulation,
                   const ParticleBuffer& buffer, int sortMode, ParticleRenderScratch& scratch)
{
    const size_t n = buffer.GetParticleCount();
    if (scratch.pairs == nullptr || n == 0)
        return;
    Vector3f normal(simulationToCamera.Get(2, 0), simulationToCamera.Get(2, 1), simulationToCamera.Get(2, 2));
    const float length = Magnitude(normal);
    // A zero row gives a zero normal, and all distance keys then tie at the clamp.
    normal = length > 0.0f ? normal / length : Vector3f::zero;
    // The offset makes the row measure distance along the view axis from the camera's position in
    // simulation space, in simulation units.
    const float row[4] = {normal.x, normal.y, normal.z, -Dot(normal, cameraToSimulation.GetPosition())};
    ComputeSortKeys(scratch.pairs, row, buffer, sortMode);
    // The sort is not stable, so particles with equal keys may come out in any order.
    std::sort(scratch.pairs, scratch.pairs + n, [](const ParticleSortPair& a, const ParticleSortPair& b) {
        return KeyBits(a.key) > KeyBits(b.key);
    });
    // Padding repeats the last real pair, so its indices stay valid: with 5 particles and a count
    // of 8, entries 5 to 7 copy entry 4.
    for (size_t i = n; i < scratch.count; ++i)
        scratch.pairs[i] = scratch.pairs[n - 1];
}

namespace
{
Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}
} // namespace

// Run this once per prepared record, because it rotates the camera velocity in place and a second
// run would rotate it again.
void PrepareGeometryJobFrame(const ParticleSystemModuleSet& modules, ParticleRenderScratch& scratch,
                             const ParticleBuffer& buffer, ParticleGeometryJobRecord& record)
{
    const ParticleRendererSettings& settings = record.settings;
    const Matrix4x4f& view = record.worldToCamera;
    record.cameraVelocity = Rotate(view, record.cameraVelocity);
    if (settings.sortMode != kParticleSortNone)
    {
        Matrix4x4f cameraToSimulation;
        record.simulationToCamera.InvertAffine(cameraToSimulation);
        // Sorting uses the buffer's positions directly, which is why the camera is brought into
        // simulation space.
        SortParticles(record.simulationToCamera, cameraToSimulation, buffer, settings.sortMode, scratch);
    }
    FillVertexColors(modules, buffer, scratch);

    const uint32_t columns = record.textureSheet & 0xFFFu;
    const uint32_t rows = (record.textureSheet >> 12) & 0xFFFu;
    const UVModule& sheet = modules.uv;
    // Sprite mode takes its frame count from the module; otherwise it is the tile count, so 4
    // columns by 2 rows give 8.
    record.frameCount = sheet.enabled && sheet.mode == kUVModeSprites ? float(sheet.GetFrameCount())
                                                                       : float(columns * rows);
    record.inverseColumns = 1.0f / float(columns);
    record.inverseRows = 1.0f / float(rows);

    Vector3f a(-1.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderVerticalBillboard)
    {
        b = Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f across = Cross(Vector3f(0.0f, 1.0f, 0.0f), Rotate(view, Vector3f(0.0f, 0.0f, 1.0f)));
        // If the rotated Z axis is parallel to Y the cross product vanishes; axis A is then zero,
        // and so is the facing normal computed from it.
        a = NormalizeOrZero(across);
    }
    record.axisA = Rotate(view, a);
    record.axisB = Rotate(view, b);

    // The sheet's UV channels, whether frames exist and whether any particle is flipped.
    record.textureSheet &= 0x00FFFFFFu;
    // The old flags were cleared above, so a disabled module leaves bit 30 unset and the mesh
    // generator picks its plain UV writer.
    if (sheet.enabled)
        record.textureSheet |= ((uint32_t(sheet.uvChannelMask) & 0x3Fu) << 24) | (1u << 30) |
                               (sheet.flipU > 0.0f || sheet.flipV > 0.0f ? 1u << 31 : 0u);

    // Maps 0 to 1 onto 0 to 90 degrees, shifting weight from the corner normals to the facing
    // normal. At 0.5 both sine and cosine are about 0.707, and in billboard mode the corner weight
    // becomes 0.5.
    const float angle = settings.normalDirection * 90.0f * 0.017453292f;
    Vector3f facing(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderHorizontalBillboard ||
        settings.renderMode == kParticleRenderVerticalBillboard)
        facing = NormalizeOrZero(Cross(record.axisA, record.axisB));
    // The facing direction is in camera space until this turns it to world space.
    record.facingNormal = Rotate(record.cameraToWorld, facing) * std::sin(angle);
    record.cornerNormalWeight =
        std::cos(angle) * (settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
}
