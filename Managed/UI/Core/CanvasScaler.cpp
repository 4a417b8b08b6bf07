/*
 * Works out a scale factor and a reference pixel density for a root canvas and writes them to it
 * when they change. Handle picks the calculation from the canvas's render mode and then from
 * scaleMode, and calls it virtually so that a derived class can replace any one of them. All
 * results pass through SetScaleFactor and SetReferencePixelsPerUnit, which compare with the last
 * written value first. OnEnable finds the canvas and applies the values, and OnDisable puts the
 * neutral ones back.
 */
#include "Managed/UI/Core/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
const char kNamespace[] = "OrvixEngine.UI";
// Used for both the logarithms and the power that undoes them, so the base cancels out and does
// not affect the resulting scale.
const float kLogBase = 2.0f;

KestromClass* DefineEnum(const char* name, std::initializer_list<const char*> values)
{
    return DefineSequentialEnum(UIImage(), kNamespace, name, values);
}

// Within 0.00001 of 0, 0.00001 with the value's sign (0 counting as positive).
float AwayFromZero(float value)
{
    const float kMinimum = 0.00001f;
    // Both bounds are exclusive. For example -0.000001 becomes -0.00001 and 0 becomes 0.00001,
    // while 0.5 is returned unchanged.
    if (value > -kMinimum && value < kMinimum)
        return value < 0.0f ? -kMinimum : kMinimum;
    return value;
}
} // namespace

KestromClass* ScaleModeClass()
{
    // The values are numbered by position, so the order of the names has to agree with the C++
    // enum that the switch in Handle uses.
    static KestromClass* s_Class = DefineEnum("ScaleMode", {"FixedPixelSize", "ScaleWithScreen", "FixedPhysicalSize"});
    return s_Class;
}

KestromClass* ScreenMatchModeClass()
{
    static KestromClass* s_Class = DefineEnum("ScreenMatchMode", {"BlendWidthHeight", "FitInside", "FillScreen"});
    return s_Class;
}

KestromClass* PhysicalUnitClass()
{
    static KestromClass* s_Class =
        DefineEnum("PhysicalUnit", {"Centimeters", "Millimeters", "Inches", "Points", "Picas"});
    return s_Class;
}

KestromClass* CanvasScaler::ManagedClass()
{
    // The Handle family carries this flag so that overrides are found at run time, whereas
    // SetScaleFactor and SetReferencePixelsPerUnit are registered without it.
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<CanvasScaler>(UIImage(), kNamespace, "CanvasScaler",
                                             ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&CanvasScaler::scaleMode>("scaleMode")
            .Field<&CanvasScaler::referencePixelsPerUnit>("referencePixelsPerUnit")
            .Field<&CanvasScaler::scaleFactor>("scaleFactor")
            .Field<&CanvasScaler::referenceResolution>("referenceResolution")
            .Field<&CanvasScaler::screenMatchMode>("screenMatchMode")
            .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight")
            .Field<&CanvasScaler::physicalUnit>("physicalUnit")
            .Field<&CanvasScaler::fallbackScreenDPI>("fallbackScreenDPI")
            .Field<&CanvasScaler::defaultSpriteDPI>("defaultSpriteDPI")
            .Field<&CanvasScaler::dynamicPixelsPerUnit>("dynamicPixelsPerUnit")
            .Field<&CanvasScaler::canvas>("canvas", kKestromFieldPrivate)
            .Field<&CanvasScaler::prevScaleFactor>("prevScaleFactor", kKestromFieldPrivate)
            .Field<&CanvasScaler::prevReferencePixelsPerUnit>("prevReferencePixelsPerUnit", kKestromFieldPrivate)
            .Method<&CanvasScaler::Construct>(".ctor")
            .Method<&CanvasScaler::get_scaleMode>("get_scaleMode")
            .Method<&CanvasScaler::set_scaleMode>("set_scaleMode")
            .Method<&CanvasScaler::get_referencePixelsPerUnit>("get_referencePixelsPerUnit")
            .Method<&CanvasScaler::set_referencePixelsPerUnit>("set_referencePixelsPerUnit")
            .Method<&CanvasScaler::get_scaleFactor>("get_scaleFactor")
            .Method<&CanvasScaler::set_scaleFactor>("set_scaleFactor")
            .Method<&CanvasScaler::get_referenceResolution>("get_referenceResolution")
            .Method<&CanvasScaler::set_referenceResolution>("set_referenceResolution")
            .Method<&CanvasScaler::get_screenMatchMode>("get_screenMatchMode")
            .Method<&CanvasScaler::set_screenMatchMode>("set_screenMatchMode")
            .Method<&CanvasScaler::get_matchWidthOrHeight>("get_matchWidthOrHeight")
            .Method<&CanvasScaler::set_matchWidthOrHeight>("set_matchWidthOrHeight")
            .Method<&CanvasScaler::get_physicalUnit>("get_physicalUnit")
            .Method<&CanvasScaler::set_physicalUnit>("set_physicalUnit")
            .Method<&CanvasScaler::get_fallbackScreenDPI>("get_fallbackScreenDPI")
            .Method<&CanvasScaler::set_fallbackScreenDPI>("set_fallbackScreenDPI")
            .Method<&CanvasScaler::get_defaultSpriteDPI>("get_defaultSpriteDPI")
            .Method<&CanvasScaler::set_defaultSpriteDPI>("set_defaultSpriteDPI")
            .Method<&CanvasScaler::get_dynamicPixelsPerUnit>("get_dynamicPixelsPerUnit")
            .Method<&CanvasScaler::set_dynamicPixelsPerUnit>("set_dynamicPixelsPerUnit")
            .Method<&CanvasScaler::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&CanvasScaler::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&CanvasScaler::Update>("Update")
            .Method<&CanvasScaler::Handle>("Handle", kVirtual)
            .Method<&CanvasScaler::HandleWorldCanvas>("HandleWorldCanvas", kVirtual)
            .Method<&CanvasScaler::HandleFixedPixelSize>("HandleFixedPixelSize", kVirtual)
            .Method<&CanvasScaler::HandleScaleWithScreen>("HandleScaleWithScreen", kVirtual)
            .Method<&CanvasScaler::HandleFixedPhysicalSize>("HandleFixedPhysicalSize", kVirtual)
            .Method<&CanvasScaler::SetScaleFactor>("SetScaleFactor")
            .Method<&CanvasScaler::SetReferencePixelsPerUnit>("SetReferencePixelsPerUnit")
            .Done();
    return s_Class;
}

void CanvasScaler::Construct()
{
    scaleMode = ScaleMode::FixedPixelSize;
    referencePixelsPerUnit = 100.0f;
    scaleFactor = 1.0f;
    referenceResolution = Vector2{800.0f, 600.0f};
    screenMatchMode = ScreenMatchMode::BlendWidthHeight;
    matchWidthOrHeight = 0.0f;
    physicalUnit = PhysicalUnit::Points;
    fallbackScreenDPI = 96.0f;
    defaultSpriteDPI = 96.0f;
    dynamicPixelsPerUnit = 1.0f;
    // These two hold what was last written to the canvas. Starting at 1 and 100 means that nothing
    // is written until a calculation gives something else, and they match the values OnDisable
    // restores.
    prevScaleFactor = 1.0f;
    prevReferencePixelsPerUnit = 100.0f;
}

void CanvasScaler::set_scaleFactor(float value)
{
    // Keeps the factor positive: 0 and -3 both become 0.01. Only the field changes here; the
    // canvas sees the value the next time HandleFixedPixelSize runs.
    scaleFactor = std::max(0.01f, value);
}

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    // Each component is later a divisor in HandleScaleWithScreen, so neither may be zero.
    referenceResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}

void CanvasScaler::set_defaultSpriteDPI(float value)
{
    // A divisor in HandleFixedPhysicalSize, hence the lower limit of 1.
    defaultSpriteDPI = std::max(1.0f, value);
}

void CanvasScaler::OnEnable()
{
    UIComponentBehaviour::OnEnable();
    // Must precede the handling below, which reads this field. If the object has no canvas, Handle
    // returns without writing anything.
    canvas = GetComponent<Canvas>();
    HandleVirtual();
}

void CanvasScaler::OnDisable()
{
    // Goes through the change check, so a scaler that never moved the canvas from 1 and 100 writes
    // nothing here and does not need a canvas.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIComponentBehaviour::OnDisable();
}

// Lets C++ callers reach a derived class's Handle, which a direct call would bypass.
void CanvasScaler::HandleVirtual()
{
    ManagedVirtualOf<&CanvasScaler::Handle>(this);
}

void CanvasScaler::Handle()
{
    // A nested canvas is left alone, as is a missing or destroyed one; values written earlier stay
    // as they are.
    if (!Object::op_Implicit(canvas) || !canvas->get_isRootCanvas())
        return;
    // Tested before the switch, so scaleMode has no effect on a world-space canvas.
    if (canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        ManagedVirtualOf<&CanvasScaler::HandleWorldCanvas>(this);
        return;
    }
    // There is no default case: a mode outside the three leaves the canvas unchanged.
    switch (scaleMode)
    {
    case ScaleMode::FixedPixelSize:
        ManagedVirtualOf<&CanvasScaler::HandleFixedPixelSize>(this);
        break;
    case ScaleMode::ScaleWithScreen:
        ManagedVirtualOf<&CanvasScaler::HandleScaleWithScreen>(this);
        break;
    case ScaleMode::FixedPhysicalSize:
        ManagedVirtualOf<&CanvasScaler::HandleFixedPhysicalSize>(this);
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // A world-space canvas is not sized by the screen, so dynamicPixelsPerUnit takes the place of
    // a computed scale factor.
    SetScaleFactor(dynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::HandleFixedPixelSize()
{
    SetScaleFactor(scaleFactor);
    SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreen()
{
    Vector2 screen{float(Screen::get_width()), float(Screen::get_height())};
    // Display 0 is the screen; another existing display renders at its own size.
    const int32_t display = canvas->get_targetDisplay();
    ManagedArray<Display*>* displays = Display::Displays();
    // Checking for a positive index first makes the unsigned cast harmless. With a single display
    // in the array, a target of 1 fails the length test and the screen size is kept.
    if (display > 0 && displays != nullptr && uint64_t(display) < displays->Length())
    {
        Display* target = displays->Elements()[display];
        screen = Vector2{float(target->GetRenderingWidth()), float(target->GetRenderingHeight())};
    }
    // How many times the reference fits into the screen along each axis. A 1600 by 900 screen
    // against 800 by 600 gives w = 2 and h = 1.5.
    const float w = screen.x / referenceResolution.x;
    const float h = screen.y / referenceResolution.y;
    float factor = 0.0f;
    switch (screenMatchMode)
    {
    case ScreenMatchMode::BlendWidthHeight:
    {
        // In log space a screen twice as wide and half as high as the reference matches at 0.5.
        const float a = float(std::log(double(w)) / std::log(double(kLogBase)));
        const float b = float(std::log(double(h)) / std::log(double(kLogBase)));
        // Held to 0 to 1 here because the blend must not run past either axis: 0 follows the width
        // alone and 1 the height alone.
        const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // With w = 2, h = 1 and t = 0.5, a is 1 and b is 0, so the exponent is 0.5 and the factor
        // about 1.414. A plain average would give 1.5.
        factor = Mathf::Power(kLogBase, a + (b - a) * t);
        break;
    }
    case ScreenMatchMode::FitInside:
        // The smaller ratio keeps the whole reference area visible: with 2 and 1.5 the factor is
        // 1.5, and 800 by 600 covers 1200 by 900 of the 1600 by 900 screen.
        factor = std::min(w, h);
        break;
    case ScreenMatchMode::FillScreen:
        // The larger ratio makes the reference area cover the screen: with factor 2 it spans 1600
        // by 1200, so 300 pixels of its height fall outside a screen 900 high.
        factor = std::max(w, h);
        break;
    }
    SetScaleFactor(factor);
    SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::HandleFixedPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A density of 0 means that the platform could not tell, and using it would scale everything
    // to nothing.
    if (dpi == 0.0f)
        dpi = fallbackScreenDPI;
    float unitsPerInch = 1.0f;
    // A unit outside the list keeps the initial 1 and so behaves like inches.
    switch (physicalUnit)
    {
    case PhysicalUnit::Centimeters:
        unitsPerInch = 2.54f;
        break;
    case PhysicalUnit::Millimeters:
        unitsPerInch = 25.4f;
        break;
    case PhysicalUnit::Inches:
        unitsPerInch = 1.0f;
        break;
    case PhysicalUnit::Points:
        unitsPerInch = 72.0f;
        break;
    case PhysicalUnit::Picas:
        unitsPerInch = 6.0f;
        break;
    }
    // Pixels per chosen unit. At 96 dpi with points this is 96 / 72, so one canvas unit covers
    // about 1.333 pixels.
    SetScaleFactor(dpi / unitsPerInch);
    // Restates the density in the chosen unit, relative to the sprites' own dpi. With 100, points
    // and a sprite dpi of 96 it is 100 * 72 / 96 = 75.
    SetReferencePixelsPerUnit(referencePixelsPerUnit * unitsPerInch / defaultSpriteDPI);
}

// A scaler disabled without its canvas fails here, as a script's write to a missing canvas does.
Canvas* CanvasScaler::WrittenCanvas()
{
    // A plain pointer test: it catches a canvas that was never found, not one that has since been
    // destroyed.
    if (canvas == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return canvas;
}

void CanvasScaler::SetScaleFactor(float value)
{
    // An exact comparison, so any real change, however small, is written. It also returns before
    // WrittenCanvas, so an unchanged value raises no error when the canvas is missing.
    if (value == prevScaleFactor)
        return;
    WrittenCanvas()->set_scaleFactor(value);
    // Recorded only after the write, so if the write throws, the next call with the same value
    // tries again.
    prevScaleFactor = value;
}

void CanvasScaler::SetReferencePixelsPerUnit(float value)
{
    // The same check as for the scale factor but with its own remembered value, so either setting
    // can change without rewriting the other.
    if (value == prevReferencePixelsPerUnit)
        return;
    WrittenCanvas()->set_referencePixelsPerUnit(value);
    prevReferencePixelsPerUnit = value;
}

namespace
{
// Requests the three enum classes and then the scaler, so all four are defined by this one
// callback.
const KestromImageRegistrar s_CanvasScalerRegistrar(
    []
    {
        ScaleModeClass();
        ScreenMatchModeClass();
        PhysicalUnitClass();
        CanvasScaler::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
