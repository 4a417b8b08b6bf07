#pragma once
// The interface through which scene loading, the lightmap settings and animated materials reach the
// realtime GI manager (published in the IEnlighten module slot; null without realtime GI).
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/CoreString.h"

class Object;
class LightmapSettings;

class IEnlighten
{
public:
    virtual bool UpdateMaterialEmission(Object* renderer, const ColorRGBA& color) = 0;
    virtual bool QueueRendererAlbedoUpdate(int32_t rendererInstanceID) = 0;
    virtual void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) = 0;
    virtual void SyncSceneGI(int32_t sceneHandle, bool additive, const core::string& folder, bool skipProbeSets) = 0;
    virtual bool LoadSceneGIStep(int32_t budgetMs, int32_t sceneHandle, LightmapSettings* lightmapSettings,
                                 int32_t loadMode) = 0;
    virtual void QueueAllAlbedoUpdates() = 0;
    virtual void InvalidateEnvironment() = 0;
    virtual void SuspendUpdates() = 0;

protected:
    ~IEnlighten() = default;
};
