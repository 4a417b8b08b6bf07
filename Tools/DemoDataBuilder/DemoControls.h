#pragma once
// The first scene's own canvas graphics and controls on the "Canvas", where DemoCanvasLayout.h puts
// them: "Panel" (the nine-patch panel) under "Label" (text "UI ★" with a shadow); a "Button"
// (nine-patch panel, child text "Tap") whose stored click sets "Label"'s text to "Tapped"; a
// "Toggle" (on, a checkmark) whose value shows or hides "Badge" (a knob); a "Slider" (0 to 1 at
// 0.25, a knob handle) whose value is "Fill"'s fill amount (a radial fill of the knob at 0.6). The
// package's scripts are in the global managers' assets; stored fields need a StoredFieldSession.
#include <cstdint>

class GameObject;
class MonoBehaviour;
class MonoManager;

namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;
struct UISprites;

void AddControlScriptAssets(DemoFile& file);
void ListControlScripts(MonoManager& manager, int32_t assetsFile);
// The panel's image and the label's text with its shadow, on the canvas's "Panel" and "Label"; the
// text is for the button to change.
void AddPanelImage(DemoFile& file, GameObject& panel, UI::RectTransform& panelRect, const UISprites& sprites);
MonoBehaviour* AddLabelText(DemoFile& file, GameObject& label, UI::RectTransform& labelRect);
// "Badge" and "Fill" (a radial filled image at 0.6), then the three controls; the label's text
// is the button's listener target. Before the canvas's rect transform is written.
void AddCanvasControls(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites,
                       MonoBehaviour* labelText);
} // namespace DemoAuthoring
