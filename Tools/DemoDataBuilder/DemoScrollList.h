#pragma once
// The first scene's layout showcase on the "Canvas", where DemoCanvasLayout.h puts it (the list in
// the lower right corner, the icons above the fill): "List", a scroll view (vertical only, elastic, with inertia) whose
// "Viewport" clips with a rect mask the "Content" of eight text rows laid out by a vertical layout
// group, sized to their preferred height by a content size fitter, with a vertical "Scrollbar" that
// hides and gives its room to the viewport when the rows fit; and "Icons", a horizontal layout group
// of three images. The package's scripts are in the global managers' assets; stored fields need a
// StoredFieldSession.
#include <cstdint>

class MonoManager;

namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;
struct UISprites;

void AddLayoutScriptAssets(DemoFile& file);
void ListLayoutScripts(MonoManager& manager, int32_t assetsFile);
// Before the canvas's rect transform is written.
void AddCanvasScrollList(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
void AddCanvasIcons(DemoFile& file, UI::RectTransform& canvasRect, const UISprites& sprites);
} // namespace DemoAuthoring
