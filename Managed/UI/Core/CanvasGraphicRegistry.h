#pragma once
// CanvasGraphicRegistry: each canvas's enabled graphics, so a raycaster visits only the graphics of
// its own canvas. A canvas whose last graphic leaves is dropped. Canvases are few: they are held in
// a list searched by identity, each beside its set of graphics.
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

namespace OrvixEngine::UI
{
struct Graphic;
typedef IndexedCollection<Graphic*> GraphicSet;

struct CanvasGraphicRegistry : KestromObject
{
    ManagedList<Canvas>* m_Canvases;
    ManagedListBase* m_Graphics;

    static KestromClass* ManagedClass();
    static CanvasGraphicRegistry* Instance();
    void Construct();
    static void ResetStatics();

    // A missing or destroyed canvas is ignored.
    static void RegisterGraphic(Canvas* canvas, Graphic* graphic);
    // A missing canvas is ignored. A destroyed one is an ordinary key here: its graphics leave it
    // and its emptied entry goes, where keeping them would hold them for the rest of the process.
    static void UnregisterGraphic(Canvas* canvas, Graphic* graphic);
    // The canvas's set, or the shared empty one. A null canvas raises ArgumentNullException.
    static GraphicSet* GetGraphics(Canvas* canvas);

private:
    int32_t IndexOfCanvas(const Canvas* canvas) const;
    GraphicSet* SetAt(int32_t index) const;
};
} // namespace OrvixEngine::UI
