#pragma once
// What one camera render hands to its render loops: the camera's matrices and sort settings, its
// shared render data and the opaque and transparent render-object lists. Counted: the async loop
// commands hold it while the device runs them; the camera drops its reference after the render.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"

class Behaviour;
class Camera;
class CullResultsSharedData;
class RenderNodeQueue;
class RenderTexture;
class Shader;
class ShadowMapCache;
struct ImageFilterLists;

// The camera's replacement shader and the tag it selects sub-shaders by.
struct ReplacementShaderInfo
{
    Shader* shader = nullptr;
    int32_t tagID = 0;
};

struct RenderLoopContext
{
    MemoryLabel m_Label;
    std::atomic<int> m_RefCount{1};
    Camera* m_Camera = nullptr;
    // Copied from the culling results at the start of the loop.
    CameraCullingParameters m_CullingParameters;
    ShadowMapCache* m_ShadowMapCache = nullptr;
    Matrix4x4f m_WorldToCamera;
    Rectf m_CameraRect;
    Vector3f m_CameraPosition;
    Vector3f m_TransparencySortAxis;
    int32_t m_TransparencySortMode = 1; // 1 perspective, 2 orthographic, 3 custom axis
    uint8_t m_CallerOptions = 0;        // 0 from the camera's default render; queue callbacks need 0
    uint8_t m_HasReplacementShader = 0;
    int32_t m_CameraStackKind = 0;
    CullResultsSharedData* m_SharedData = nullptr;
    RenderNodeQueue* m_NodeQueue = nullptr;
    RenderNodeQueue* m_CommandBufferQueue = nullptr;
    dynamic_array<RenderObjectData> m_OpaqueObjects;
    dynamic_array<RenderObjectData> m_TransparentObjects;
    ReplacementShaderInfo m_Replacement;
    ImageFilterLists* m_Holder = nullptr;
};

// One image effect of a camera: the behaviour with its render callback, which draws the source into
// the destination (null for either: the back buffer).
struct ImageFilterEntry
{
    Behaviour* behaviour = nullptr;
    void (*render)(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination) = nullptr;
    uint8_t transformsToLDR = 0;
    uint8_t opaque = 0;
};

// The camera's holder, made with the camera and gone with it: the context of the render in
// progress (null between renders), the image effects that run after the opaque objects and at
// the end of the render, and the order its last forward opaque sort gave.
struct ImageFilterLists
{
    explicit ImageFilterLists(Camera* camera, MemoryLabel label)
        : m_Camera(camera), m_OpaqueFilters(label), m_FinalFilters(label), m_OpaqueSortHint(label)
    {
    }
    ImageFilterLists(const ImageFilterLists&) = delete;
    ImageFilterLists& operator=(const ImageFilterLists&) = delete;
    // A holder still owning a context releases it.
    ~ImageFilterLists();

    Camera* m_Camera;
    RenderLoopContext* m_Context = nullptr;
    dynamic_array<ImageFilterEntry> m_OpaqueFilters;
    dynamic_array<ImageFilterEntry> m_FinalFilters;
    // Read and written only by the camera's forward opaque sorts, one at a time: each finishes
    // within the render that started it.
    ForwardSortHint m_OpaqueSortHint;
};

// A context for one render of the holder's camera over the shared render data (whose count it
// raises), stored in the holder. A context the holder still had is released first.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, CullResultsSharedData* sharedData, ImageFilterLists& holder);
// Another reference, for an async command that reads the context after the camera's render.
void RetainRenderLoopContext(RenderLoopContext& context);
// Drops one reference; the last one releases the shared render data and frees the context.
void ReleaseRenderLoopContext(RenderLoopContext* context);
// Drops the holder's reference and clears its pointer; nothing without a context.
void ReleaseRenderLoopContext(ImageFilterLists& holder);
