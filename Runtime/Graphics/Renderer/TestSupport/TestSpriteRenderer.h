#pragma once
// A sprite renderer as sprite node preparation sees it, for tests and benchmarks: a quad of its own
// (a 2 x 2 square at the origin), the tint, flips, mask and readiness it is given, and a count of
// its main-thread preparations.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteQuad.h"

class TestSpriteRenderer : public BaseRenderer, public SpriteRenderNodeSource
{
public:
    TestSpriteRenderer() : BaseRenderer(kRendererTypeSprite) { MakeSpriteQuad(renderData); }
    int32_t AddToRendererRegistry() override { return -1; }
    int32_t GetSceneHandle() const override { return -1; }
    void SetSceneHandle(int32_t) override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override
    {
        return AddSpriteRenderNode(*this, queue, lodFade);
    }

    BaseRenderer& GetSpriteBaseRenderer() override { return *this; }
    SpriteRenderNodeSource* GetSpriteRenderNodeSource() override { return this; }
    bool HasSpriteToDraw() const override { return true; }
    bool IsReadyForRendering() const override { return ready; }
    bool PrepareForRendering() override
    {
        ++prepared;
        ready = true;
        return true;
    }
    SpriteRenderData* GetRenderDataForDrawing() override { return &renderData; }
    int32_t GetSpriteRuntimeID() const override { return runtimeID; }
    ColorRGBA GetSpriteColor() const override { return color; }
    bool GetSpriteFlipX() const override { return flipX; }
    bool GetSpriteFlipY() const override { return flipY; }
    int32_t GetSpriteMaskInteraction() const override { return maskInteraction; }

    SpriteRenderData renderData;
    ColorRGBA color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    bool flipX = false;
    bool flipY = false;
    int32_t maskInteraction = 0;
    int32_t runtimeID = 1;
    bool ready = false;
    int prepared = 0;
};
