#pragma once
// The first scene's canvas graphics: a graphic raycaster on the "Canvas", a "Clip" child with a
// rect mask and under it "Image", a raw image of a 4 x 4 checker repeated twice each way, wider than
// the mask, whose event trigger's click disables it. The scripts are the UI package's, in the
// global managers' assets; stored fields need a StoredFieldSession.
#include <cstdint>

class GameObject;
class MonoManager;

namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;

void AddCanvasScriptAssets(DemoFile& file);
void ListCanvasScripts(MonoManager& manager, int32_t assetsFile);
// Joins the canvas's components before the canvas's game object is written.
void AddCanvasRaycaster(DemoFile& file, GameObject& canvas);
void AddClippedRawImage(DemoFile& file, UI::RectTransform& canvasRect);
} // namespace DemoAuthoring
