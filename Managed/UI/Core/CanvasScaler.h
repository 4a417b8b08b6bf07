#pragma once
// CanvasScaler: on a root canvas, works out the canvas's scale factor and reference pixels per
// unit each frame (a constant pixel size, scaling with the screen against a reference resolution,
// or a constant physical size from the screen's dots per inch) and writes them only when they
// change; world-space canvases get the pixel density of their dynamic bitmaps instead.
#include <cstdint>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

namespace OrvixEngine::UI
{
enum class ScaleMode : int32_t
{
    FixedPixelSize = 0,
    ScaleWithScreen = 1,
    FixedPhysicalSize = 2,
};
enum class ScreenMatchMode : int32_t
{
    BlendWidthHeight = 0,
    FitInside = 1,
    FillScreen = 2,
};
enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};
KestromClass* ScaleModeClass();
KestromClass* ScreenMatchModeClass();
KestromClass* PhysicalUnitClass();
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::ScaleMode>
{
    static KestromClass* Class() { return OrvixEngine::UI::ScaleModeClass(); }
    static std::string Name() { return "OrvixEngine.UI.CanvasScaler/ScaleMode"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::ScreenMatchMode>
{
    static KestromClass* Class() { return OrvixEngine::UI::ScreenMatchModeClass(); }
    static std::string Name() { return "OrvixEngine.UI.CanvasScaler/ScreenMatchMode"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::PhysicalUnit>
{
    static KestromClass* Class() { return OrvixEngine::UI::PhysicalUnitClass(); }
    static std::string Name() { return "OrvixEngine.UI.CanvasScaler/PhysicalUnit"; }
};

namespace OrvixEngine::UI
{
struct CanvasScaler : EventSystems::UIComponentBehaviour
{
    ScaleMode scaleMode;
    float referencePixelsPerUnit;
    float scaleFactor;
    Vector2 referenceResolution;
    ScreenMatchMode screenMatchMode;
    float matchWidthOrHeight;
    PhysicalUnit physicalUnit;
    float fallbackScreenDPI;
    float defaultSpriteDPI;
    float dynamicPixelsPerUnit;
    // Run time: the canvas of this object (taken on enable) and the values last written to it.
    Canvas* canvas;
    float prevScaleFactor;
    float prevReferencePixelsPerUnit;

    static KestromClass* ManagedClass();
    void Construct();

    ScaleMode get_scaleMode() { return scaleMode; }
    void set_scaleMode(ScaleMode value) { scaleMode = value; }
    float get_referencePixelsPerUnit() { return referencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { referencePixelsPerUnit = value; }
    float get_scaleFactor() { return scaleFactor; }
    // At least 0.01.
    void set_scaleFactor(float value);
    Vector2 get_referenceResolution() { return referenceResolution; }
    // Neither component may be 0: one within 0.00001 of it becomes 0.00001 with its sign.
    void set_referenceResolution(Vector2 value);
    ScreenMatchMode get_screenMatchMode() { return screenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { screenMatchMode = value; }
    float get_matchWidthOrHeight() { return matchWidthOrHeight; }
    void set_matchWidthOrHeight(float value) { matchWidthOrHeight = value; }
    PhysicalUnit get_physicalUnit() { return physicalUnit; }
    void set_physicalUnit(PhysicalUnit value) { physicalUnit = value; }
    float get_fallbackScreenDPI() { return fallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { fallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return defaultSpriteDPI; }
    // At least 1.
    void set_defaultSpriteDPI(float value);
    float get_dynamicPixelsPerUnit() { return dynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { dynamicPixelsPerUnit = value; }

    void OnEnable();
    void OnDisable();
    void Update() { HandleVirtual(); }

    // Virtual, in slot order.
    void Handle();
    void HandleWorldCanvas();
    void HandleFixedPixelSize();
    void HandleScaleWithScreen();
    void HandleFixedPhysicalSize();

    // Write to the canvas only what differs from the last value written.
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);

    // Through the class's overrides.
    void HandleVirtual();

private:
    Canvas* WrittenCanvas();
};
} // namespace OrvixEngine::UI
