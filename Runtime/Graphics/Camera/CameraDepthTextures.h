#pragma once
// What the camera's depth-texture decision asks of the layers that own shadows and device
// capabilities. Unset hooks answer no: no screen-space shadows, no shadowed light, shadows not
// allowed, and deferred paths that do not supply the depth texture themselves.
struct CullResults;

struct CameraDepthTextureHooks
{
    // The active tier's settings ask for screen-space shadows.
    bool (*tierWantsScreenSpaceShadows)() = nullptr;
    // The culling results hold a visible light that casts shadows.
    bool (*hasVisibleShadowedLight)(const CullResults& results) = nullptr;
    // Whether shadows may be rendered, asked with shadows wanted.
    bool (*areShadowsAllowed)() = nullptr;
    // The deferred paths supply the camera depth texture from their own depth buffer.
    bool (*deferredSuppliesDepthTexture)() = nullptr;
};

const CameraDepthTextureHooks& GetCameraDepthTextureHooks();
// Returns the previous hooks so that tests can put them back.
CameraDepthTextureHooks SetCameraDepthTextureHooks(const CameraDepthTextureHooks& hooks);
bool DeferredPathSuppliesDepthTexture();

enum : int
{
    // The soft-particles keyword among the built-in ones.
    kSoftParticlesKeyword = 21,
    // Camera events around the two textures.
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
};
