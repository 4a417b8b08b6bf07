#pragma once
// Per-camera light culling: the lights of the light manager that matter for one view, tested against
// the camera's planes in job blocks, with their screen rectangles, into the camera's active-light
// list. Every entry holds a counted reference to its light's record, so the frame's view of a light
// stays fixed while the light changes.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"

class Light;

enum
{
    // Job blocks of light culling hold at least this many lights.
    kMinLightsPerCullingBlock = 16,
    // With workers, as many blocks as the minimum allows, up to this many.
    kMaxLightCullingBlocks = 64,
    kMaxLightCullingEyes = 2,
};

// What a camera tells light culling of its view.
struct LightCullingCamera
{
    Plane cullingPlanes[6];
    int cullingPlaneCount = 6;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneMask = ~0ull;
    Vector3f position = Vector3f::zero;
    // Unit view direction.
    Vector3f viewDirection = Vector3f(0.0f, 0.0f, 1.0f);
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    // The screen-rectangle clip plane lies this far in front of the camera.
    float clipPlaneDistance = 0.3f;
    float shadowDistance = 0.0f;
    // A light whose bounding sphere misses this sphere casts no visible shadow; w is the radius.
    bool hasShadowCullSphere = false;
    Vector4f shadowCullSphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // One eye, or two when the camera renders stereo.
    int eyeCount = 1;
    Matrix4x4f eyeWorldToClip[kMaxLightCullingEyes];
};

// One light that matters for the view, with its own reference to the light's record.
struct ActiveLight
{
    ActiveLight() = default;
    ActiveLight(const ActiveLight& other);
    ActiveLight(ActiveLight&& other) noexcept;
    ActiveLight& operator=(const ActiveLight& other);
    ~ActiveLight();

    SharedLightData* light = nullptr;
    LightBakingOutput bakingOutput;
    int32_t shadowedLightIndex = -1;
    uint8_t shadowVisible = 0;
    uint8_t visible = 0;
    int32_t bakeType = 0;
    uint32_t cullingMask = 0;
    uint8_t intersectsNear = 0;
    uint8_t intersectsFar = 0;
    Vector3f boundsCenter = Vector3f::zero;
    Vector3f boundsExtents = Vector3f::zero;
    Rectf screenRects[kMaxLightCullingEyes];
    uint8_t stereo = 0;
    uint8_t hasCookie = 0;
    LightCookieTexture cookie;
    int32_t renderMode = 0;
    int32_t type = 0;
    Vector4f boundingSphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f position = Vector3f::zero;
    float range = 0.0f;
    float luminance = 0.0f;
    uint8_t offScreen = 0;
    float fade = 1.0f;

private:
    // Every field but the reference.
    void CopyValues(const ActiveLight& other);
};

// A camera's lights for one frame, in the order: main directional light, other directional lights,
// visible spot lights, spot entries of the light-culling callbacks, visible point lights, point
// entries of the callbacks, off-screen spot lights, off-screen point lights.
struct ActiveLights
{
    ActiveLights() : lights(kMemCulling) {}
    void Clear();

    dynamic_array<ActiveLight> lights;
    uint8_t hasMainLight = 0;
    int32_t directionalCount = 0;
    int32_t visibleSpotCount = 0;
    int32_t visiblePointCount = 0;
    int32_t callbackSpotCount = 0;
    int32_t callbackPointCount = 0;
    int32_t offScreenSpotCount = 0;
    int32_t offScreenPointCount = 0;
    uint8_t anyDirectionalHasShadows = 0;
    // Whether any entry of the group is mixed into the shadow mask (bit 3 of its lightmapping mask).
    uint8_t directionalMaskBit = 0;
    uint8_t localMaskBit = 0;
};

// One camera's culling pass. The gather runs on the main thread and refreshes every light's transform
// data first; the jobs then read only the counted records the gather took.
class LightCullingPass
{
public:
    LightCullingPass();
    ~LightCullingPass();
    LightCullingPass(const LightCullingPass&) = delete;
    LightCullingPass& operator=(const LightCullingPass&) = delete;

    // Gathers the manager's lights, runs the light-culling callbacks, sets up the directional entries
    // and schedules the culling jobs and the jobs that make the entries. `output` must stay in place
    // until Wait.
    void Schedule(const LightCullingCamera& camera, ActiveLights& output);
    // After this the output is complete and the pass holds no references any more.
    void Wait();
    bool HasScheduledJobs() const { return m_Fence.IsSet(); }
    // The job blocks of the last Schedule (none when it had no local lights), each a range of lights.
    int GetBlockCount() const { return m_BlockCount; }
    const BlockRange& GetBlockRange(int block) const { return m_Ranges[block]; }

    // Inputs of the jobs, one per local light. The record's reference is the pass's until the light
    // makes an entry, which takes it over (the record pointer is then null).
    struct LocalLight
    {
        SharedLightData* record;
        Vector4f sphere;
        uint8_t castsShadows;
        // A spot light (else a point light): the sphere test needs nothing of the record.
        uint8_t spot;
    };
    // Where a light's entry goes in the list: visible spots, visible points, off-screen spots (those
    // culled off-screen, then visible ones whose hull projects to nothing), off-screen points alike.
    // The callbacks' entries of each type go right after the visible lights of that type.
    enum EntryKind
    {
        kVisibleSpot,
        kVisiblePoint,
        kOffScreenSpot,
        kEmptyHullSpot,
        kOffScreenPoint,
        kEmptyHullPoint,
        kEntryKindCount,
    };
    // Each on cache lines of its own: blocks run side by side, and a block shares no line with a
    // neighbour's counts while both are being written.
    struct alignas(64) Block
    {
        dynamic_array<int32_t> visible;
        dynamic_array<int32_t> offScreen;
        // Entries of each kind the block makes, and where its first of each goes in the list.
        int32_t counts[kEntryKindCount] = {};
        int32_t firstEntry[kEntryKindCount] = {};
        uint8_t localMaskBit = 0;
        Block() : visible(kMemCulling), offScreen(kMemCulling) {}
    };

private:
    static void CullBlock(void* userData, unsigned block);
    // Places every block's entries in the list and sizes it; the entries are made by MakeEntries.
    static void PlaceEntries(void* userData);
    static void MakeEntries(void* userData, unsigned block);
    static void FinishEntries(void* userData);
    void ReleaseLocalLights();

    LightCullingCamera m_Camera;
    ActiveLights* m_Output = nullptr;
    // What the light-culling callbacks added: their spot entries, then their point entries. The combine
    // of the culling blocks moves them into the list.
    dynamic_array<ActiveLight> m_CallbackEntries;
    int32_t m_CallbackCounts[2] = {0, 0};
    int32_t m_DirectionalCount = 0;
    dynamic_array<LocalLight> m_Lights;
    // Per light, written by the block that culls it: rectangles of both eyes, the eye mask and, for
    // lights culled off-screen, the fade.
    dynamic_array<Rectf> m_Rects;
    dynamic_array<uint8_t> m_EyeMasks;
    dynamic_array<float> m_Fades;
    BlockRange m_Ranges[kMaxLightCullingBlocks];
    Block m_Blocks[kMaxLightCullingBlocks];
    int m_BlockCount = 0;
    // Whether the list had room for every entry; the blocks make none when it had not.
    bool m_EntriesPlaced = false;
    JobFence m_CullFence;
    JobFence m_Fence;
};

// Lights of other systems join a camera's list through the light-culling callbacks. Each runs once
// for spot lights (type 0) and once for point lights (type 2) and may append ready-made entries of
// that type, each holding its own reference to its record (retained when `light` is set), raising
// `count` by as many.
typedef void (*LightCullingCallback)(const LightCullingCamera& camera, int32_t lightType,
                                     dynamic_array<ActiveLight>& entries, int32_t& count);
typedef void (*LightCullingCallbackWithUserData)(void* userData, const LightCullingCamera& camera, int32_t lightType,
                                                 dynamic_array<ActiveLight>& entries, int32_t& count);
// The callbacks live in the global callback registry's light-culling member, whose count tells
// cameras that light culling must run even without scene lights; register them only through these.
void RegisterLightCullingCallback(LightCullingCallback callback);
void RegisterLightCullingCallback(LightCullingCallbackWithUserData callback, void* userData);
void UnregisterLightCullingCallback(LightCullingCallback callback);
bool IsLightCullingCallbackRegistered(LightCullingCallback callback);
void UnregisterLightCullingCallback(LightCullingCallbackWithUserData callback, void* userData);
// Runs every callback in registration order for spot lights, then all again for point lights; `counts`
// gets the number of spot and of point entries appended. A count that disagrees with the entries a
// type's callbacks appended is reported, and the entries decide.
void InvokeLightCullingCallbacks(const LightCullingCamera& camera, dynamic_array<ActiveLight>& entries,
                                 int32_t counts[2]);

// Main-thread steps of the pass, also usable alone. The gather walks the light manager in order.
void GatherLightsForCamera(const LightCullingCamera& camera, dynamic_array<Light*>& directional,
                           dynamic_array<LightCullingPass::LocalLight>& local);
void SetupActiveDirectionalLights(Light* const* lights, int count, ActiveLights& output);

// The light's screen rectangle per eye in viewport units; returns the eye mask (bit e: eye e sees it).
uint32_t ComputeLightScreenRects(const LightCullingCamera& camera, const SharedLightData& light,
                                 Rectf rects[kMaxLightCullingEyes]);
// How far the point lies outside the planes (0 inside all of them).
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int planeCount);
