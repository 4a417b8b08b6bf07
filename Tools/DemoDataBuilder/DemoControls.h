#pragma once
// The first scene's controls on the "Canvas", clear of the middle 64 x 64 pixels (the first scene's
// own screen) so they show on wider screens only: a "Button" (nine-patch panel, child text "Tap")
// whose stored click sets "Label"'s text to "Tapped"; a "Toggle" (on, a checkmark) whose value
// shows or hides "Badge" (a knob); a "Slider" (0 to 1 at 0.25, a knob handle) whose value is
// "Fill"'s fill amount. The package's scripts are in the global managers' assets; stored fields
// need a StoredFieldSession.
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
// The label's text ("UI"), on the canvas's "Label" at the left edge, for the button to change.
MonoBehaviour* AddLabelText(DemoFile& file, GameObject& label, UI::RectTransform& labelRect);
// "Badge" and "Fill" (a radial filled image at 0.6), then the three controls; the label's text
// is the button's listener target. Before the canvas's rect transform is written.
void AddCanvasControls(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites,
                       MonoBehaviour* labelText);
} // namespace DemoAuthoring
