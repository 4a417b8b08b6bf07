#pragma once
// Light halos: the list of glow sprites that lights register, and their drawing after a camera's
// opaque objects as camera-facing fans built by geometry jobs straight into the device's dynamic
// buffer, all halos of a camera in one draw call.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Material;
class PassContext;
class Transform;
struct CullResults;
struct DynamicGeometryJobData;

struct HaloEntry
{
    Transform* transform = nullptr;
    Vector3f worldPosition = Vector3f(0.0f, 0.0f, 0.0f); // refreshed at each draw
    Vector3f viewPosition = Vector3f(0.0f, 0.0f, 0.0f);  // refreshed at each draw
    PackedColorRGBA color = PackedColorRGBA(0, 0, 0, 255);
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1; // 1 shifted left by the light's layer
};

struct HaloVertex
{
    Vector3f position;
    PackedColorRGBA color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "halos are drawn with a 24-byte stride");

enum : uint32_t
{
    kHalosPerJob = 64,
    kHaloVertexCount = 21,
    // Position, colour and first texture coordinate.
    kHaloChannels = (1u << 0) | (1u << 2) | (1u << 3),
};

// What one geometry job reads: copies of its halos, made on the main thread.
struct HaloJobBlock
{
    HaloEntry halos[kHalosPerJob];
    Vector3f cameraPosition;
    uint32_t count = 0;
    uint8_t stereo = 0; // always clear: no camera renders in stereo here
    uint8_t linear = 0; // the active colour space is linear
};

// The culled halos of one draw in one allocation: the job list the device fills chunks from, then
// the job blocks. Freed by ReleaseHaloJobs (the device's combine step once the jobs have run).
struct HaloJobSet
{
    DynamicGeometryJobData* jobs = nullptr;
    HaloJobBlock* blocks = nullptr;
    int jobCount = 0;
    uint32_t vertexCount = 0;
};

class HaloManager
{
public:
    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // Appends a halo; its handle is the last entry's plus one (1 for an empty list).
    int32_t AddHalo();
    // An unknown handle changes nothing.
    void UpdateHalo(int32_t handle, Transform* transform, PackedColorRGBA color, uint32_t layerMask, float size);
    // Keeps the order of the others.
    void DeleteHalo(int32_t handle);
    // Some halo exists and the results (when given) name no replacement shader.
    bool HasHalos(const CullResults* results) const;
    // Draws the halos for the render manager's current camera.
    void RenderHalos(const CullResults* results, PassContext& passContext, const Matrix4x4f& view);

    const dynamic_array<HaloEntry>& GetEntries() const { return m_Entries; }
    dynamic_array<HaloEntry>& GetEntries() { return m_Entries; }
    // The material of the settings' halo shader once a draw made it.
    Material* GetMaterial() const { return m_Material; }

private:
    dynamic_array<HaloEntry> m_Entries;
    Material* m_Material = nullptr;
};

// Refreshes the entries' positions and copies those the camera sees into job blocks of up to 64
// halos (vertex counts 21 per halo, stride 24). Null when no halo survives or without memory.
HaloJobSet* PrepareHaloJobs(dynamic_array<HaloEntry>& entries, const Matrix4x4f& view, uint32_t cullingMask,
                            const Vector3f& cameraPosition, bool linearColorSpace);
// The geometry job: one block's 21 vertices per halo into the job's vertices.
void RunHaloJob(void* jobData);
// Frees the allocation the job list starts; the device calls it with the first job.
void ReleaseHaloJobs(void* jobs);

// A halo's colour at view depth z: full at z <= -2 size, else faded by floor(255 (-z / size - 1) + 0.5) + 1
// in 256ths; in a linear colour space red, green and blue are then taken from sRGB to linear.
PackedColorRGBA GetHaloColor(PackedColorRGBA color, float viewDepth, float size, bool linearColorSpace);
// The 21 strip vertices of one halo at a view position.
void WriteHaloVertices(const Vector3f& viewPosition, float size, PackedColorRGBA color, HaloVertex* out);

// The global manager; null outside the graphics settings' class life.
HaloManager* GetHaloManager();
// The settings' class start-up and clean-up: the manager with the lights' halo hooks and the scene
// loop's halo steps, and their removal.
void CreateHaloManager();
void DestroyHaloManager();
