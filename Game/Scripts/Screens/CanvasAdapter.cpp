// The canvas's camera, reference resolution and match for the screen's aspect ratio.
#include "Game/Scripts/Screens/CanvasAdapter.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Game/Scripts/Screens/ViewportFitter.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Camera;
using OrvixEngine::Canvas;
using OrvixEngine::Mathf;
using OrvixEngine::RenderMode;
using OrvixEngine::Vector2;

namespace
{
// The end of the slide at t = 0, for an aspect of 1.8 or more; kWideReference is reached at t = 1,
// at 4:3 or less.
const Vector2 kNarrowReference = {800.0f, 600.0f};
const Vector2 kWideReference = {600.0f, 800.0f};
} // namespace

const char* const CanvasAdapter::kSortingLayerName = "UI";

KestromClass* CanvasAdapter::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CanvasAdapter>(GameImage(), "", "CanvasAdapter",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&CanvasAdapter::keepReference>("keepReference")
                                       .Field<&CanvasAdapter::wideMode>("wideMode")
                                       .Field<&CanvasAdapter::fitter>("fitter", kKestromFieldPrivate)
                                       .Field<&CanvasAdapter::canvas>("canvas", kKestromFieldPrivate)
                                       .Field<&CanvasAdapter::scaler>("scaler", kKestromFieldPrivate)
                                       .Field<&CanvasAdapter::aspect>("aspect", kKestromFieldPrivate)
                                       .Field<&CanvasAdapter::t>("t", kKestromFieldPrivate)
                                       .Field<&CanvasAdapter::reference>("reference", kKestromFieldPrivate)
                                       .Method<&CanvasAdapter::Start>("Start")
                                       .Method<&CanvasAdapter::OnDestroy>("OnDestroy")
                                       .Method<&CanvasAdapter::Measure>("Measure")
                                       .Method<&CanvasAdapter::Adapt>("Adapt")
                                       .Done();
    return s_Class;
}

CanvasAdapter::Measures CanvasAdapter::MeasureFor(float width, float height)
{
    Measures measures;
    measures.aspect = width / height;
    // The limits are passed from wide to narrow, so t falls as the aspect grows. An aspect of 1.6
    // gives -0.2 / -0.467 = 0.43, and so a reference of about 714 x 686.
    measures.t = Mathf::InverseLerpClamped(CameraFraming::kWideAspect, CameraFraming::kNarrowAspect, measures.aspect);
    measures.reference = Vector2::LerpClamped(kNarrowReference, kWideReference, measures.t);
    return measures;
}

// In wide mode the match climbs from 0 just above a square screen to 0.8 at 2:1, so 1.5 gives 0.4;
// a square or upright screen keeps the current value. Otherwise it is 0 up to 1.8 and climbs to
// 0.75 at 3:1, so 2.4 gives 0.375. The clamped interpolation holds the top value beyond either
// range.
float CanvasAdapter::MatchFor(float aspect, bool wideMode, float current)
{
    if (wideMode)
        return aspect > 1.0f ? 0.8f * Mathf::InverseLerpClamped(1.0f, 2.0f, aspect) : current;
    if (aspect > CameraFraming::kWideAspect)
        return 0.75f * Mathf::InverseLerpClamped(CameraFraming::kWideAspect, 3.0f, aspect);
    return 0.0f;
}

void CanvasAdapter::Measure()
{
    const Measures measures =
        MeasureFor(float(OrvixEngine::Screen::get_width()), float(OrvixEngine::Screen::get_height()));
    aspect = measures.aspect;
    t = measures.t;
    reference = measures.reference;
}

void CanvasAdapter::Start()
{
    // The measuring and both component lookups come before the handler is registered, because
    // Adapt works from the fields they fill and takes no measurements of its own.
    Measure();
    scaler = get_gameObject()->GetComponent<OrvixEngine::UI::CanvasScaler>();
    canvas = get_gameObject()->GetComponent<Canvas>();
    Camera* main = Camera::get_main();
    NotNull(canvas)->set_renderMode(RenderMode::ScreenSpaceCamera);
    // The main camera may be missing here. The canvas still gets its render mode and sorting
    // layer; the link to the fitter is what gets skipped.
    canvas->set_worldCamera(main);
    canvas->set_sortingLayerID(OrvixEngine::SortingLayer::NameToID(KestromStringFromUTF8(kSortingLayerName)));
    if (!OrvixEngine::Object::op_Implicit(main))
        return;
    fitter = main->get_gameObject()->GetComponent<ViewportFitter>();
    // Without a camera or a fitter, Start ends before anything can trigger Adapt, so the scaler
    // keeps the settings it came with.
    if (!OrvixEngine::Object::op_Implicit(fitter))
        return;
    // Removed first, so that a second start does not register the handler twice.
    fitter->RemoveChanged(ManagedDelegateTo<ViewportChanged, &CanvasAdapter::Adapt>(this));
    fitter->AddChanged(ManagedDelegateTo<ViewportChanged, &CanvasAdapter::Adapt>(this));
    // Comes after the registration, so that a change raised by this refresh already reaches Adapt.
    fitter->Refresh();
}

// The fitter belongs to the camera's object and can outlive this canvas, so the handler has to be
// taken off it. The test covers a Start that found no fitter.
void CanvasAdapter::OnDestroy()
{
    if (OrvixEngine::Object::op_Implicit(fitter))
        fitter->RemoveChanged(ManagedDelegateTo<ViewportChanged, &CanvasAdapter::Adapt>(this));
}

void CanvasAdapter::Adapt()
{
    // Supplies the present main camera when the canvas had none at Start or has lost it since. A
    // canvas switched to another render mode is left alone.
    if (OrvixEngine::Object::op_Implicit(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceCamera &&
        !OrvixEngine::Object::op_Implicit(canvas->get_worldCamera()))
        canvas->set_worldCamera(Camera::get_main());
    if (!OrvixEngine::Object::op_Implicit(scaler))
        return;
    // keepReference protects the resolution alone; the match below is still set.
    if (!keepReference)
        scaler->set_referenceResolution(reference);
    // The scaler's own value goes in as current, so the case in which MatchFor hands it back
    // changes nothing.
    scaler->set_matchWidthOrHeight(MatchFor(aspect, wideMode, scaler->get_matchWidthOrHeight()));
}

namespace
{
const KestromImageRegistrar s_CanvasAdapterRegistrar([] { CanvasAdapter::ManagedClass(); });
} // namespace
