#pragma once
// The first scene's canvas graphics: a graphic raycaster on the "Canvas", a "Clip" child with a
// rect mask and under it "Image", a raw image of a 4 x 4 checker repeated twice each way, wider than
// the mask, whose event trigger's click disables it. The scripts are the UI package's, in the
// global managers' assets; stored fields need a StoredFieldSession.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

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
// An active child of the parent with a rect transform of the size, its centre at the position from
// the parent's centre; the rect is joined to the parent's children.
GameObject* MakeRectChild(const char* name, UI::RectTransform& parent, UI::RectTransform*& rect, Vector2f position,
                          Vector2f size);
} // namespace DemoAuthoring
