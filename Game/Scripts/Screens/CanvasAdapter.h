#pragma once
// The game's canvases follow the screen's shape: each is drawn by the main camera, and between 4:3
// and 1.8:1 its scaler's reference resolution slides from 600 x 800 to 800 x 600, while the
// width-or-height match follows the aspect. The camera's viewport fitter re-applies it.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Canvas;
namespace UI
{
struct CanvasScaler;
}
} // namespace OrvixEngine
struct ViewportFitter;

struct CanvasAdapter : OrvixEngine::MonoBehaviour
{
    bool keepReference;
    bool wideMode;
    ViewportFitter* fitter;
    OrvixEngine::Canvas* canvas;
    OrvixEngine::UI::CanvasScaler* scaler;
    float aspect;
    float t;
    OrvixEngine::Vector2 reference;

    // The sorting layer the game's canvases draw in.
    static const char* const kSortingLayerName;

    struct Measures
    {
        float aspect;
        // 1 at 4:3 or narrower, 0 at 1.8 or wider.
        float t;
        OrvixEngine::Vector2 reference;
    };

    static Measures MeasureFor(float width, float height);
    // The scaler's width-or-height match for the aspect; current stays where the rule leaves it.
    static float MatchFor(float aspect, bool wideMode, float current);

    static KestromClass* ManagedClass();
    void Start();
    void OnDestroy();
    // The screen's aspect, measured once at start-up.
    void Measure();
    // Also the fitter's viewport-changed handler.
    void Adapt();
};
