#include "Tools/DemoDataBuilder/DemoUIParts.h"

#include <cmath>
#include <cstring>

#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
// In the global managers' assets, clear of the event system's and the tweens' scripts.
const int64_t kCanvasScalerScriptID = 70;
// First scene objects, clear of the canvas's others.
const int64_t kCanvasScalerLocalID = 7690;
const int64_t kUITextureLocalID = 7680, kPanelSpriteLocalID = 7681, kKnobSpriteLocalID = 7682,
              kCheckmarkSpriteLocalID = 7683, kWhiteSpriteLocalID = 7684;

const int kTextureSize = 64;
const float kPixelsPerUnit = 100.0f;
// Where each sprite lies in the texture (texel rectangles from the lower left), two texels apart so
// that filtering at one sprite's edge never reaches another's texels.
const Rectf kPanelRect(0, 0, 24, 24), kKnobRect(26, 0, 16, 16), kCheckmarkRect(44, 0, 16, 16), kWhiteRect(26, 18, 8, 8);

struct Rgba
{
    uint8_t r, g, b, a;
};

void Put(uint8_t* pixels, int x, int y, Rgba colour)
{
    uint8_t* pixel = pixels + 4 * (y * kTextureSize + x);
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = colour.a;
}

// Coverage of a texel by a disc (its centre tested at 4 x 4 points), for smooth edges.
float DiscCoverage(float x, float y, float centreX, float centreY, float radius)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
        {
            const float dx = x + (sx + 0.5f) / 4.0f - centreX, dy = y + (sy + 0.5f) / 4.0f - centreY;
            inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
        }
    return float(inside) / 16.0f;
}

// Distance from a point to the segment (ax, ay) - (bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The panel: a light fill inside a 2-texel dark outline with corners rounded by 6 texels, so its
// 8-texel borders hold the whole corner and the middle stretches plainly.
void DrawPanel(uint8_t* pixels)
{
    const float size = kPanelRect.width, radius = 6.0f;
    for (int y = 0; y < int(size); ++y)
        for (int x = 0; x < int(size); ++x)
        {
            // The nearest point of the inner square the rounded corners are drawn around.
            const float cx = std::fmin(std::fmax(x + 0.5f, radius), size - radius);
            const float cy = std::fmin(std::fmax(y + 0.5f, radius), size - radius);
            const float outer = DiscCoverage(float(x), float(y), cx, cy, radius);
            const float inner = DiscCoverage(float(x), float(y), cx, cy, radius - 2.0f);
            const Rgba outline{50, 56, 66, 255}, fill{226, 230, 236, 255};
            const float fillShare = outer > 0.0f ? inner / outer : 0.0f;
            const Rgba colour{uint8_t(outline.r + (fill.r - outline.r) * fillShare),
                              uint8_t(outline.g + (fill.g - outline.g) * fillShare),
                              uint8_t(outline.b + (fill.b - outline.b) * fillShare), uint8_t(255.0f * outer + 0.5f)};
            Put(pixels, int(kPanelRect.x) + x, int(kPanelRect.y) + y, colour);
        }
}

// A white disc filling its 16 x 16 cell, smooth at the edge.
void DrawKnob(uint8_t* pixels)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float coverage = DiscCoverage(float(x), float(y), 8.0f, 8.0f, 7.5f);
            Put(pixels, int(kKnobRect.x) + x, y, Rgba{255, 255, 255, uint8_t(255.0f * coverage + 0.5f)});
        }
}

// A white tick 2.5 texels thick: down from the left to the bottom third, then up to the top right.
void DrawCheckmark(uint8_t* pixels)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float distance = std::fmin(SegmentDistance(px, py, 2.5f, 8.5f, 6.5f, 4.0f),
                                             SegmentDistance(px, py, 6.5f, 4.0f, 13.5f, 12.5f));
            const float alpha = std::fmax(0.0f, std::fmin(1.0f, 1.25f - distance + 0.5f));
            Put(pixels, int(kCheckmarkRect.x) + x, y, Rgba{255, 255, 255, uint8_t(255.0f * alpha + 0.5f)});
        }
}

Texture2D* MakeUISpritesTexture()
{
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture("UI Sprites", kTextureSize, pixels);
    if (texture == nullptr || pixels == nullptr)
        return texture;
    std::memset(pixels, 0, size_t(4 * kTextureSize * kTextureSize));
    DrawPanel(pixels);
    DrawKnob(pixels);
    DrawCheckmark(pixels);
    for (int y = 0; y < int(kWhiteRect.height); ++y)
        for (int x = 0; x < int(kWhiteRect.width); ++x)
            Put(pixels, int(kWhiteRect.x) + x, int(kWhiteRect.y) + y, Rgba{255, 255, 255, 255});
    // Filtered: a stretched panel and a scaled knob are drawn smoothly.
    texture->SetFilterMode(kTexFilterBilinear);
    return texture;
}
} // namespace

void AddUIPartScriptAssets(DemoFile& file)
{
    MonoScript* script = Produce<MonoScript>();
    script->SetName("CanvasScaler");
    script->Init(core::string(), core::string("CanvasScaler"), core::string("OrvixEngine.UI"), core::string(kUIImage),
                 false);
    file.Add(script, kCanvasScalerScriptID);
}

void ListUIPartScripts(MonoManager& manager, int32_t assetsFile)
{
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kCanvasScalerScriptID));
}

void AddCanvasScaler(DemoFile& file, GameObject& canvas)
{
    using namespace OrvixEngine::UI;
    MonoBehaviour* behaviour = MakePackageBehaviour(file, kCanvasScalerScriptID);
    if (CanvasScaler* scaler = MakeStoredInstance<CanvasScaler>(*behaviour))
    {
        scaler->set_scaleMode(ScaleMode::ScaleWithScreen);
        scaler->set_referenceResolution(OrvixEngine::Vector2{640.0f, 360.0f});
        scaler->set_screenMatchMode(ScreenMatchMode::BlendWidthHeight);
        scaler->set_matchWidthOrHeight(0.5f);
    }
    AttachDetached(file, canvas, {{behaviour, kCanvasScalerLocalID}});
}

UISprites AddUISprites(DemoFile& file)
{
    Texture2D* texture = MakeUISpritesTexture();
    if (texture == nullptr)
        return UISprites();
    const PPtr<Texture2D> reference(texture->GetInstanceID());
    Sprite* panel = MakeTextureSprite("Panel", reference, kPanelRect, kPixelsPerUnit);
    panel->SetBorder(Vector4f(8, 8, 8, 8));
    Sprite* knob = MakeTextureSprite("Knob", reference, kKnobRect, kPixelsPerUnit);
    Sprite* checkmark = MakeTextureSprite("Checkmark", reference, kCheckmarkRect, kPixelsPerUnit);
    Sprite* white = MakeTextureSprite("White", reference, kWhiteRect, kPixelsPerUnit);
    AddMadeObjects(file, {{texture, kUITextureLocalID},
                          {panel, kPanelSpriteLocalID},
                          {knob, kKnobSpriteLocalID},
                          {checkmark, kCheckmarkSpriteLocalID},
                          {white, kWhiteSpriteLocalID}});
    return UISprites{panel, knob, checkmark, white};
}
} // namespace DemoAuthoring
