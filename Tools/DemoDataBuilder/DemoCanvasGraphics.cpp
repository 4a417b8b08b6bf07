#include "Tools/DemoDataBuilder/DemoCanvasGraphics.h"

#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoCanvasUI.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/DemoUIParts.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
namespace ManagedUI = OrvixEngine::UI;

// First scene objects, clear of the canvas's others: each graphic's game object, its rect transform,
// canvas renderer and graphic, then its effects.
const int64_t kPanelLocalID = 7640, kFillLocalID = 7645, kLabelLocalID = 7606, kLabelShadowLocalID = 7610;

// Where each lies on the 64 x 64 screen, its centre in pixels from the lower left corner, which it
// is anchored to (so on a wider screen it stays in the corner's band, on the screen): the panel
// covers pixels 10 to 29 across and 0 to 6 up, the band below the scene's label ("Level 1"); the
// fill's 6 x 6 disc sits at its left (12 to 17, 0.5 to 6.5), the label's line of 6 pixels right of
// it (18 to 29).
const Vector2f kPanelCentre = ScreenPixels(20.0f, 3.5f), kPanelSize = ScreenPixels(20.0f, 7.0f);
const Vector2f kFillCentre = ScreenPixels(15.0f, 3.5f), kFillSize = ScreenPixels(6.0f, 6.0f);
const Vector2f kLabelCentre = ScreenPixels(24.0f, 3.5f), kLabelSize = ScreenPixels(12.0f, 7.0f);
// A line of 6 screen pixels.
const int32_t kLabelFontSize = 6;

// A child of the canvas drawn by the graphic of the package's script, whose stored fields the
// caller fills before it joins; effects join after it.
struct CanvasGraphic
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    MonoBehaviour* graphic = nullptr;
};

CanvasGraphic MakeCanvasGraphic(DemoFile& file, UI::RectTransform& canvasRect, const char* name, Vector2f centre,
                                Vector2f size, int64_t graphicScriptID)
{
    CanvasGraphic made;
    made.gameObject = MakeRectChild(name, canvasRect, made.rect, centre, size);
    made.rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    made.rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
    made.renderer = Produce<UI::CanvasRenderer>();
    made.graphic = MakePackageBehaviour(file, graphicScriptID);
    return made;
}

// The game object and its rect transform at localID and the next, the renderer and graphic after
// them, then the effects at their own IDs. The game objects are known first: the behaviours,
// written as they join, refer to them; components are written before their game object.
void WriteCanvasGraphic(DemoFile& file, const CanvasGraphic& made, int64_t localID,
                        std::initializer_list<std::pair<Orvix::Component*, int64_t>> effects = {})
{
    s_FileReferences->AddMade(*made.gameObject, localID);
    s_FileReferences->AddMade(*made.rect, localID + 1);
    AttachDetached(file, *made.gameObject, {{made.renderer, localID + 2}, {made.graphic, localID + 3}});
    if (effects.size() != 0)
        AttachDetached(file, *made.gameObject, effects);
    file.Add(made.rect, localID + 1);
    file.Add(made.gameObject, localID);
}
} // namespace

void AddCanvasPanel(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites)
{
    CanvasGraphic made = MakeCanvasGraphic(file, canvasRect, "Panel", kPanelCentre, kPanelSize, kImageScriptLocalID);
    if (ManagedUI::Image* image = MakeStoredInstance<ManagedUI::Image>(*made.graphic))
    {
        if (sprites.panel != nullptr)
            image->m_Sprite = StoredReferenceTo<OrvixEngine::Sprite>(*sprites.panel);
        image->m_ImageType = ManagedUI::ImageType::NinePatch;
        // A slate blue: light enough to show the outline, never white.
        image->m_Color = OrvixEngine::Color{0.45f, 0.55f, 0.75f, 1.0f};
    }
    WriteCanvasGraphic(file, made, kPanelLocalID);
}

MonoBehaviour* AddCanvasFill(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites)
{
    CanvasGraphic made = MakeCanvasGraphic(file, canvasRect, "Fill", kFillCentre, kFillSize, kImageScriptLocalID);
    if (ManagedUI::Image* image = MakeStoredInstance<ManagedUI::Image>(*made.graphic))
    {
        if (sprites.knob != nullptr)
            image->m_Sprite = StoredReferenceTo<OrvixEngine::Sprite>(*sprites.knob);
        image->m_ImageType = ManagedUI::ImageType::Filled;
        image->m_FillMethod = ManagedUI::FillMethod::Radial360;
        image->m_FillAmount = 0.6f;
        // Origin 0 is the bottom; clockwise from there.
        image->m_FillOrigin = 0;
        image->m_FillClockwise = true;
        image->m_Color = OrvixEngine::Color{1.0f, 0.5f, 0.2f, 1.0f};
    }
    WriteCanvasGraphic(file, made, kFillLocalID);
    return made.graphic;
}

MonoBehaviour* AddCanvasLabel(DemoFile& file, UI::RectTransform& canvasRect)
{
    // The built-in font, written by the built-in resources: a stand-in here answers for it.
    TextRendering::Font* font = Produce<TextRendering::Font>();
    font->SetDefaultValues();
    file.KeepUntilWritten(font);
    s_FileReferences->AddStandIn(*font, file.AddExternal(kDefaultResourcesReference), kBuiltinFontLocalID);

    CanvasGraphic made = MakeCanvasGraphic(file, canvasRect, "Label", kLabelCentre, kLabelSize, kTextScriptLocalID);
    if (ManagedUI::Text* text = MakeStoredInstance<ManagedUI::Text>(*made.graphic))
    {
        // The star, U+2605, in UTF-8.
        text->m_Text = KestromStringFromUTF8("UI \xE2\x98\x85");
        text->m_FontData->font = StoredReferenceTo<OrvixEngine::Font>(*font);
        text->m_FontData->fontSize = kLabelFontSize;
        text->m_FontData->alignment = OrvixEngine::TextAnchor::MiddleCenter;
        // The line may be a pixel wider than its box: it runs over rather than wrapping.
        text->m_FontData->horizontalOverflow = OrvixEngine::HorizontalWrapMode::Overflow;
        text->m_FontData->verticalOverflow = OrvixEngine::VerticalWrapMode::Overflow;
        // A warm yellow, never white.
        text->m_Color = OrvixEngine::Color{1.0f, 0.85f, 0.25f, 1.0f};
    }
    MonoBehaviour* shadow = MakePackageBehaviour(file, kShadowScriptLocalID);
    if (ManagedUI::Shadow* effect = MakeStoredInstance<ManagedUI::Shadow>(*shadow))
        // One screen pixel right and down, in the default half-transparent black.
        effect->m_EffectDistance = OrvixEngine::Vector2{ScreenPixels(1.0f, 0.0f).x, -ScreenPixels(1.0f, 0.0f).x};
    WriteCanvasGraphic(file, made, kLabelLocalID, {{shadow, kLabelShadowLocalID}});
    return made.graphic;
}
} // namespace DemoAuthoring
