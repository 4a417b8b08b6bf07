#pragma once
// Descriptions of fixed-function state and the cached device objects made from
// them. A device returns the same object for equal descriptions.
#include <cstdint>

struct GfxBlendState
{
    uint8_t renderTargetBlend[8][8] = {}; // per target: enable, src/dst colour, src/dst alpha, ops, write mask
    uint8_t separateMRTBlend = 0;
    uint8_t alphaToMask = 0;
    uint8_t reserved[2] = {};
};
static_assert(sizeof(GfxBlendState) == 68);

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 4;
};
static_assert(sizeof(GfxDepthState) == 2);

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t padding = 0;
    uint8_t front[4] = {8, 0, 0, 0}; // function, pass, fail, depth-fail
    uint8_t back[4] = {8, 0, 0, 0};
};
static_assert(sizeof(GfxStencilState) == 12);

struct GfxRasterState
{
    int32_t cullMode = 2;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
    uint32_t reserved = 0;
};
static_assert(sizeof(GfxRasterState) == 16);

struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};
