#pragma once
// Image: the graphic that draws a sprite (or an override sprite) in one of four modes: simple,
// nine-patch, tiled and filled. Meshes are built in ImageMeshes.cpp and ImageFill.cpp; this file
// holds the settings, the material and texture choice, sizes and the alpha hit test.
#include <cstdint>
#include <string>

#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"

namespace OrvixEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    NinePatch = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillMethod : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

struct Image : MaskableGraphic
{
    Sprite* m_Sprite;
    Sprite* m_OverrideSprite;
    ImageType m_ImageType;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_AlphaHitTestMinimumThreshold;

    static KestromClass* ManagedClass();
    void Construct();

    Sprite* get_sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    Sprite* get_overrideSprite() { return get_shownSprite(); }
    void set_overrideSprite(Sprite* value);
    ImageType get_imageType() { return m_ImageType; }
    void set_imageType(ImageType value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    // A different method starts again from origin 0.
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    // Held to 0..1.
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_alphaHitTestMinimumThreshold() { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }
    float get_eventAlphaThreshold() { return 1.0f - m_AlphaHitTestMinimumThreshold; }
    void set_eventAlphaThreshold(float value) { m_AlphaHitTestMinimumThreshold = 1.0f - value; }

    // The override sprite while it is alive, else the sprite.
    Sprite* get_shownSprite();
    static Material* get_alphaSplitDefaultMaterial();
    bool get_spriteHasBorder();
    float get_pixelsPerUnitScale();
    Material* get_material();
    Texture* get_mainTexture();
    void ApplyNativeSize();
    void RefreshMaterial();
    void OnPopulateMesh(VertexHelper* vh);
    void OnBeforeSerialize() {}
    // Repairs an origin the method has no meaning for, and the amount.
    void OnAfterDeserialize();

    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth() { return PreferredSize(0); }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight() { return PreferredSize(1); }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }
    // Accepts where the sprite's alpha reaches the threshold (everywhere at threshold 0).
    bool AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera);

    // The mesh builders (ImageMeshes.cpp, ImageFill.cpp), as (x0, y0, x1, y1) boxes.
    Vector4 GetDrawingBox(bool preserveAspect);
    // Borders (left, bottom, right, top) scaled from the own rect to the given one, shrunk in
    // proportion where they do not fit.
    Vector4 FitBorders(Vector4 border, Rect rect);
    static void AppendQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                           Vector2 uvMax);
    static void AppendQuad(VertexHelper* vh, const Vector3* positions, Color32 color, const Vector3* uvs);
    static void ResetStatics();

private:
    float PreferredSize(int32_t axis);
    Vector2 MapToSpritePixels(Vector2 local, Rect rect);
    void BuildSimple(VertexHelper* vh, bool preserveAspect);
    void BuildNinePatch(VertexHelper* vh);
    void BuildTiled(VertexHelper* vh);
    void BuildFilled(VertexHelper* vh, bool preserveAspect);
};

// The radial cut of one quad of a filled image; false when nothing of it shows.
bool CutRadial(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner);
void CutQuadCorner(Vector3* points, float cos, float sin, bool invert, int32_t corner);
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::ImageType>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.ImageType"; }
};

template <> struct ManagedTypeOf<OrvixEngine::UI::FillMethod>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.FillMethod"; }
};
