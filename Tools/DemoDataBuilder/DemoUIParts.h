#pragma once
// The first scene's UI parts beyond the event system: the canvas's scaler (scaling with the screen
// from 640 x 360, width and height matched equally) and the UI sprites, drawn into one texture: a
// 24 x 24 panel with 8-texel borders, a knob, a checkmark and white.
#include <cstdint>

class GameObject;
class MonoManager;
class Sprite;

namespace DemoAuthoring
{
class DemoFile;

// The package's scripts these parts use, in the global managers' assets.
void AddUIPartScriptAssets(DemoFile& file);
void ListUIPartScripts(MonoManager& manager, int32_t assetsFile);

// Joins the canvas's game object before it is written (after the game object is known to the
// file: the scaler is written as it joins); stored fields need a StoredFieldSession. The canvas's
// children are laid out in the reference's units (DemoCanvasLayout.h).
void AddCanvasScaler(DemoFile& file, GameObject& canvas);
// The texture and its four sprites, at 100 pixels per unit (the canvas's reference); the sprites
// for the canvas's graphics (null when the texture could not be made).
struct UISprites
{
    Sprite* panel = nullptr;
    Sprite* knob = nullptr;
    Sprite* checkmark = nullptr;
    Sprite* white = nullptr;
};
UISprites AddUISprites(DemoFile& file);
} // namespace DemoAuthoring
