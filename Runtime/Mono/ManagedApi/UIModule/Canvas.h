#pragma once
// OrvixEngine.Canvas and OrvixEngine.CanvasGroup: every property is the native component's, read
// and stored through its internal call. The canvas also carries the process-wide will-render event
// that the engine sends before it batches its canvases, so subscribers' geometry is drawn that frame.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
// 0 over the screen without a camera, 1 through the canvas's camera (as 0 while it has none), 2 in
// the world.
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};
KestromClass* RenderModeClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::RenderMode>
{
    static KestromClass* Class() { return OrvixEngine::RenderModeClass(); }
    static std::string Name() { return "OrvixEngine.RenderMode"; }
};

namespace OrvixEngine
{
struct Canvas : Behaviour
{
    // OrvixEngine.Canvas/WillRenderCanvases: () -> void.
    struct WillRenderCanvases : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static KestromClass* ManagedClass();

    RenderMode get_renderMode();
    void set_renderMode(RenderMode value);
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    void set_worldCamera(Camera* value);
    // Below 0.0001 stores 0.0001; NaN keeps the old value.
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    // Kept in 16 bits, and only on a root or on a canvas that overrides sorting.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Canvas* get_rootCanvas();
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();

    // Safe from any thread: the chain is swapped in by compare-and-exchange. A delegate of another
    // type raises InvalidCastException.
    static void add_willRenderCanvases(WillRenderCanvases* value);
    static void remove_willRenderCanvases(WillRenderCanvases* value);
    // The chain as it stands (null while nobody subscribed).
    static WillRenderCanvases* willRenderCanvases();
    // Runs the chain read once, first subscriber first; an exception stops the rest and passes out.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases();
};

// OrvixEngine.IRaycastLocationFilter: a component that may refuse a UI hit at a screen point.
struct IRaycastLocationFilter
{
    static KestromClass* ManagedClass();
};

struct CanvasGroup : Behaviour
{
    static KestromClass* ManagedClass();

    // Held to [0, 1].
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The group blocks or passes hits alike at every point, whatever the camera.
    bool AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera);
};
} // namespace OrvixEngine
