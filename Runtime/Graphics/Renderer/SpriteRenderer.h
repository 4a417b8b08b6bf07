#pragma once
// The renderer that draws one sprite with a tint, mirroring, a stencil mask interaction and one of
// three draw modes: simple (the sprite's own mesh), nine-patch and tiled (a mesh of its own, made by
// a background job, at the renderer's size). It tells the colliders of its game object how it lays
// the sprite out.
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"

class SpriteRenderData;

// Draw modes as the nine-patch generator numbers them.
enum
{
    kSpriteRendererDrawSimple = 0,
    kSpriteRendererDrawNinePatch = 1,
    kSpriteRendererDrawTiled = 2,
};

class SpriteRenderer : public Renderer, public SpriteUser, public SpriteRenderNodeSource
{
    DECLARE_OBJECT_CLASS(SpriteRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDSpriteRenderer,
    };
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    void ResetFromContext() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // Flattening is the sprite node: none with two or more materials (reported), or without
    // drawable geometry.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;

    // SpriteUser.
    void OnSpriteDestroyed() override { m_CachedSprite = nullptr; }
    void OnSpriteChanged() override;
    void UpdateSprite(bool updateBounds) override;

    // SpriteRenderNodeSource.
    BaseRenderer& GetSpriteBaseRenderer() override { return *this; }
    SpriteRenderNodeSource* GetSpriteRenderNodeSource() override { return this; }
    bool HasSpriteToDraw() const override { return m_CachedSprite != nullptr; }
    bool IsReadyForRendering() const override;
    bool PrepareForRendering() override;
    SpriteRenderData* GetRenderDataForDrawing() override;
    int32_t GetSpriteRuntimeID() const override;
    ColorRGBA GetSpriteColor() const override { return m_Color; }
    bool GetSpriteFlipX() const override { return m_FlipX; }
    bool GetSpriteFlipY() const override { return m_FlipY; }
    int32_t GetSpriteMaskInteraction() const override { return m_MaskInteraction; }
    void GetSpriteDrawValues(SpriteRenderNodeData& data) const override;

    // A new sprite; the first one sets the draw size to its natural size.
    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSpriteInstanceID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetSprite() const { return m_CachedSprite; }
    // Only the colour: it reaches the vertices through the next frame's node.
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    int32_t GetDrawMode() const { return m_DrawMode; }
    // Regenerates the geometry, adjusting the scale to keep the drawn size.
    void SetDrawMode(int32_t mode);
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    void SetMaskInteraction(int32_t mask) { m_MaskInteraction = mask; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned; }

    AABB ComputeLocalBounds(int32_t drawMode) const;
    // Built from the current sprite and settings; only the draw mode without a sprite.
    SpriteTilingProperty MakeTilingProperty() const;
    void SendTilingPropertyChange();
    void GenerateGeometry(bool drawModeChanged);
    void SetupMaterialProperties();
    const SpriteRenderData& GetNinePatchRenderData() const { return *m_NinePatchData; }
    bool IsNinePatchJobPending() const { return m_NinePatchFence.IsSet(); }
    void CompleteNinePatchJob();

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~SpriteRenderer() override;

private:
    void AdjustScaleForDrawMode();
    void ReplaceNinePatchData();

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color;
    bool m_FlipX;
    bool m_FlipY;
    int32_t m_DrawMode;
    Vector2f m_Size;
    float m_AdaptiveModeThreshold;
    int32_t m_SpriteTileMode;
    bool m_WasSpriteAssigned;
    int32_t m_MaskInteraction;

    Sprite* m_CachedSprite;
    SpriteRenderData* m_NinePatchData;
    JobFence m_NinePatchFence;
    int32_t m_LastLoadedDrawMode;
};

void RegisterSpriteRendererClass();

// The registry of every live nine-patch render data (the device's loss releases their buffers).
// Inserting one already present is reported and leaves it listed once.
void InsertNinePatchRenderData(SpriteRenderData* data);
void RemoveNinePatchRenderData(SpriteRenderData* data);
size_t GetNinePatchRenderDataCount();

// Waits for the mesh jobs of renderers destroyed before their job ended (the class clean-up does,
// before the job queue stops and would drop them).
void CompleteOrphanedMeshJobs();
