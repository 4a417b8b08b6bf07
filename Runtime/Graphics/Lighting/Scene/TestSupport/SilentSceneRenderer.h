#pragma once
// A renderer for tests and benchmarks that answers every scene question with "nothing": no node, no
// handle, layer 0, type 0, no key. Fakes derive from it and override only what they check.
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"

class SilentSceneRenderer : public ISceneRenderer
{
public:
    void RendererBecameVisible() override {}
    void RendererBecameInvisible() override {}
    int32_t AddToRendererRegistry() override { return -1; }
    int32_t GetSceneHandle() const override { return -1; }
    void SetSceneHandle(int32_t) override {}
    int32_t GetLayer() const override { return 0; }
    uint32_t GetRendererType() const override { return 0; }
    uint32_t GetSceneKey() const override { return 0; }
    void OnSceneKeyMatch(void*) override {}
};
