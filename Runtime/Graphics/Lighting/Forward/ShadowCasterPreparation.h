#pragma once
// Renderer types that must prepare their shadow casters before a light's casters are extracted
// (renderers whose shadow geometry is made per light, for instance). A type registers callbacks once
// at start-up; for every shadow map, the light's visible casters of each registered type are
// gathered into one list per type and handed to that type's callbacks with the light's values.
#include <cstddef>
#include <cstdint>

class ISceneRenderer;
struct LightRenderData;
struct RendererCullingList;
struct LightCasterCulling;

typedef void ShadowCasterPrepareFunc(ISceneRenderer* const* casters, size_t count, const LightRenderData& light,
                                     void* userData);

enum
{
    // Renderer types that may register callbacks, and callbacks per type.
    kMaxShadowCasterPrepareTypes = 12,
    kMaxShadowCasterPrepareCallbacks = 4,
};

// Main thread, at start-up. False (with an error) when the type's table or the table of types is
// full, or when the callback is null or registered already for the type.
bool RegisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPrepareFunc* callback,
                                     void* userData = nullptr);
void UnregisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPrepareFunc* callback,
                                       void* userData = nullptr);
// Drops every registration (runtime clean-up and tests).
void ClearShadowCasterPreparations();

// The light's visible casters (the culling's five lists over the camera cull's renderer lists) of
// each registered type, to that type's callbacks. Main thread, after the casters' culling is done.
void PrepareShadowCasterCallbacks(const LightCasterCulling& casters, const RendererCullingList* lists,
                                  const LightRenderData& light);
