#pragma once
// Where a camera's pixels go: cameras that share a target description in a row form a stack; a
// stack draws straight into its target texture or the back buffer, or into an intermediate texture
// its last camera copies into the final target. The stack's state also owns its temporary built-in
// render textures for one frame.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

class Camera;

enum CameraTargetKind
{
    kCameraTargetIntermediate = 0,
    kCameraTargetTexture = 1,
    kCameraTargetBackBuffer = 2,
};

// Back-buffer surfaces are kept as null, so that a camera never given buffers and one reset to the
// screen describe the same target; with a target texture the surfaces are its own and not kept.
struct CameraTargetDesc
{
    enum
    {
        kMaxColorSurfaces = 8,
    };
    float viewport[4] = {0, 0, 1, 1};
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceHandle colorSurfaces[kMaxColorSurfaces] = {};
    RenderSurfaceHandle depthSurface = nullptr;
    // Target colour surfaces that are set and not the back buffer's; not compared.
    int32_t offscreenColorCount = 0;
    int32_t targetDisplay = 0;
    bool stereoEnabled = false;
    int32_t stereoEyeMode = 0;

    static CameraTargetDesc FromCamera(const Camera& camera);
    bool operator==(const CameraTargetDesc& other) const;
    bool operator!=(const CameraTargetDesc& other) const { return !(*this == other); }
};

struct CameraStack
{
    size_t first = 0;
    size_t count = 0;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    CameraTargetDesc desc;
};

// Groups neighbouring cameras with equal target descriptions; cameras that do not resolve or are
// disabled join the group they stand in without adding to its flags.
void BuildCameraStacks(const int32_t* cameraIDs, size_t count, dynamic_array<CameraStack>& stacks);

// Formats with more than 8 bits a channel or floating point channels (2, 9, 11 to 15, 22).
bool IsHDRRenderTextureFormat(int format);
// The current quality level's sample count clamped to 1..8; 1 when render textures cannot be
// multisampled.
int GetCameraMSAASampleCount();
// The colour format of a camera's intermediate texture.
int GetCameraColorFormat(bool hdr, bool deferred, uint32_t flags);

class CameraStackRenderingState
{
public:
    enum
    {
        kBuiltinTextureCount = 20,
    };
    CameraStackRenderingState() = default;
    ~CameraStackRenderingState();
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;

    void SetupFromStack(const CameraStack& stack, Camera* firstCamera, Camera* lastCamera, bool firstStack);
    void SetupFromCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    bool IsLastCamera() const { return m_CurrentCamera != nullptr && m_CurrentCamera == m_LastCamera; }
    CameraTargetKind GetTargetKind() const { return m_Kind; }
    bool IsFirstStack() const { return m_FirstStack; }

    // The texture the stack's cameras draw into (null: the back buffer).
    RenderTexture* GetTargetTexture();
    // working: the stack's working texture; else where the current camera's output goes.
    RenderTexture* GetTarget(bool working);
    RenderTexture* GetFinalTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture) { m_Desc.targetTexture = texture; }
    RenderTexture* GetDescTargetTexture() const { return m_Desc.targetTexture; }
    RenderTexture* GetTemporaryBuiltin(int type, int width, int height, int depthFormat, int colorFormat,
                                       uint32_t requestFlags, int antiAliasing, uint32_t memoryless);
    // The slot's temporary built-in texture made by GetTemporaryBuiltin, null when none was.
    RenderTexture* GetBuiltin(int type) const
    {
        return type >= 0 && type < kBuiltinTextureCount ? m_Builtins[type] : nullptr;
    }
    void ReleaseTemporaries();

private:
    void ComputeKind();

    RenderTexture* m_Builtins[kBuiltinTextureCount] = {};
    StereoRenderTexture m_Intermediate;
    CameraTargetKind m_Kind = kCameraTargetBackBuffer;
    Camera* m_CurrentCamera = nullptr;
    Camera* m_FirstCamera = nullptr;
    Camera* m_LastCamera = nullptr;
    CameraTargetDesc m_Desc;
    bool m_NeedsIntermediate = false;
    bool m_HDR = false;
    bool m_Deferred = false;
    bool m_MSAA = false;
    bool m_FirstStack = false;
};

// The stack state the render manager keeps current, null outside a stack.
CameraStackRenderingState* GetCurrentCameraStack();

// A standalone render of one camera as a one-camera stack; the manager's current camera and
// stack come back afterwards.
class CameraTargetScope
{
public:
    explicit CameraTargetScope(Camera& camera);
    ~CameraTargetScope();
    CameraTargetScope(const CameraTargetScope&) = delete;
    CameraTargetScope& operator=(const CameraTargetScope&) = delete;

private:
    CameraStackRenderingState m_State;
    int32_t m_SavedCamera = 0;
    void* m_SavedStack = nullptr;
};

// The render manager's stack hooks and the texture code's camera questions.
void InstallCameraStackHooks();
