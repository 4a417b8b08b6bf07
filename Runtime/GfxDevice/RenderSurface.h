#pragma once
// The head every backend render-surface record starts with, the set-up of
// SetRenderTargets and the description of a render pass.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum
{
    kMaxColorRenderTargets = 8,
    kSurfaceCreateMemoryless = 0x2000,
    kSurfaceCreateFailed = 0x40,
};

enum RenderSurfaceLoadAction
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};

enum RenderSurfaceStoreAction
{
    kStoreActionStore = 0,
    kStoreActionDontCare = 3,
};

struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    int32_t dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface;
    uint8_t backBuffer;
};

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxColorRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace; // -1: none
    int32_t depthSlice;
    uint32_t flags;
    uint8_t colorLoadAction[kMaxColorRenderTargets];
    uint8_t colorStoreAction[kMaxColorRenderTargets];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};

struct RenderPassSubPass
{
    dynamic_array<int> inputs;
    dynamic_array<int> colors;
    uint8_t flags = 0;
};

// One colour target and a depth target, no mip level, cube face or slice, default
// load and store actions; null surfaces stand for the back buffer.
RenderTargetSetup MakeSingleTargetSetup(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// Target location packed into 32 bits: depth layer bits 0-19 (signed), mip
// level bits 20-27, cube face bits 28-31 (signed). This is the order of the
// render-pass attachment record, and every device packs and unpacks with it;
// the backend description that reads mip from bits 28-31 and face from bits
// 20-27 is not followed, so the word means the same on every device.
uint32_t PackRenderPassTarget(int depthLayer, int mipLevel, int cubeFace);
void UnpackRenderPassTarget(uint32_t packed, int& depthLayer, int& mipLevel, int& cubeFace);

struct RenderPassAttachment
{
    RenderSurfaceHandle surface = nullptr;
    int32_t loadAction = kLoadActionLoad;
    int32_t storeAction = kStoreActionStore;
    float clearColor[4] = {0, 0, 0, 0}; // depth attachments: depth in [0], stencil bits in [1]
    uint32_t target = PackRenderPassTarget(0, 0, -1);

    float ClearDepth() const { return clearColor[0]; }
    uint32_t ClearStencil() const;
};

struct RenderPassSetup
{
    dynamic_array<RenderPassSubPass> subPasses;
    dynamic_array<RenderPassAttachment> attachments;
    int32_t depthAttachmentIndex = -1;
};

// Turns a rectangle with its origin at the bottom left into one with its origin
// at the top left, clamped to the target.
void FlipRectToTopLeft(RectInt& rect, int targetHeight);
