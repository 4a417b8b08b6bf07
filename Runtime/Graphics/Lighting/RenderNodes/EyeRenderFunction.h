// The function object through which the render manager renders one eye of a stereo camera, and
// the default one, which renders the camera with the standard loop and its stereo eye parameters.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
struct EyeRenderContext;

enum StereoEye
{
    kStereoEyeLeft = 0,
    kStereoEyeRight = 1,
    kStereoEyeCount = 2,
};

struct StereoEyeParameters
{
    Matrix4x4f view[kStereoEyeCount];
    Matrix4x4f projection[kStereoEyeCount];
};

class PerformEyeRenderFunction
{
public:
    // Null camera or context: nothing to render.
    virtual void operator()(Camera* camera, EyeRenderContext* context, uint32_t flags) const = 0;
    virtual ~PerformEyeRenderFunction() = default;
};

// What the default function asks of the camera code, which lives in a higher layer. With a hook
// missing the default function renders nothing.
struct EyeRenderHooks
{
    void (*m_GetStereoEyeParameters)(Camera& camera, StereoEyeParameters& parameters) = nullptr;
    void (*m_RenderWithStandardLoop)(Camera& camera, EyeRenderContext& context, const StereoEyeParameters& parameters,
                                     uint32_t flags) = nullptr;
};

// Only tests install these: the player has no stereo display device, so no camera renders through
// the default eye function.
void SetEyeRenderHooks(const EyeRenderHooks& hooks);
const EyeRenderHooks& GetEyeRenderHooks();

class DefaultPerformEyeRenderFunction : public PerformEyeRenderFunction
{
public:
    void operator()(Camera* camera, EyeRenderContext* context, uint32_t flags) const override;
};
