// Letterboxes or pillarboxes the main camera to the layout's range of aspect ratios.
#include "Game/Scripts/Screens/ViewportFitter.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Rect;

namespace
{
// Taken from CameraFraming so that the bars and the camera placement work with the same limits.
const float kNarrowAspect = CameraFraming::kNarrowAspect;
const float kWideAspect = CameraFraming::kWideAspect;
} // namespace

KestromClass* ViewportChanged::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "ViewportChanged", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* ViewportFitter::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ViewportFitter>(GameImage(), "", "ViewportFitter",
                                                                          ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ViewportFitter::prefab>("prefab")
                                       .Field<&ViewportFitter::changed>("changed")
                                       .Field<&ViewportFitter::framing>("framing", kKestromFieldPrivate)
                                       .Method<&ViewportFitter::Start>("Start")
                                       .Method<&ViewportFitter::OnEnable>("OnEnable")
                                       .Method<&ViewportFitter::Refresh>("Refresh")
                                       .Method<&ViewportFitter::Apply>("Apply")
                                       .Done();
    return s_Class;
}

// With limits of 4:3 and 1.8, a square screen gives r = 1 / 1.3333 = 0.75 and the rectangle (0,
// 0.125, 1, 0.75), with bars above and below. At 2:1, r = 2 / 1.8 = 1.111 and the width is 0.9,
// starting at 0.05, with bars at the sides.
Rect ViewportFitter::FitRect(int32_t width, int32_t height)
{
    const float aspect = float(width) / float(height);
    // Written so that a ratio that is not a number keeps the full screen.
    if (!(aspect < kNarrowAspect || aspect > kWideAspect))
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float r = aspect > kWideAspect ? aspect / kWideAspect : aspect / kNarrowAspect;
    // Dividing by the limit that was passed puts r below 1 for a narrow screen and above 1 for a
    // wide one, so this test alone picks the direction of the bars.
    if (r < 1.0f)
        return {0.0f, (1.0f - r) * 0.5f, 1.0f, r};
    return {(1.0f - 1.0f / r) * 0.5f, 0.0f, 1.0f / r, 1.0f};
}

// The prefab is optional. framing is looked up before Refresh so that this pass also places the
// camera.
void ViewportFitter::Start()
{
    if (OrvixEngine::Object::op_Implicit(prefab))
        OrvixEngine::Object::Instantiate(prefab);
    framing = GetComponent<CameraFraming>();
    Refresh();
}

// Fits again whenever the component is switched on. Until Start has looked up framing, this sets
// the viewport only and leaves the placing to Start.
void ViewportFitter::OnEnable()
{
    Refresh();
}

void ViewportFitter::Refresh()
{
    Apply(OrvixEngine::Screen::get_width(), OrvixEngine::Screen::get_height());
}

// Sets the viewport first, then lets the framing place the camera, and tells the listeners last,
// so they see both finished. Without a main camera nothing is changed and nobody is told.
void ViewportFitter::Apply(int32_t width, int32_t height)
{
    OrvixEngine::Camera* main = OrvixEngine::Camera::get_main();
    if (!OrvixEngine::Object::op_Implicit(main))
        return;
    main->set_rect(FitRect(width, height));
    if (OrvixEngine::Object::op_Implicit(framing))
        framing->Apply(true);
    if (changed != nullptr)
        KestromDelegateInvoke(changed, nullptr);
}

// Combining yields a delegate that holds the old handlers and the new one, so the result has to be
// stored back.
void ViewportFitter::AddChanged(ViewportChanged* handler)
{
    changed = static_cast<ViewportChanged*>(KestromDelegateCombine(changed, handler));
}

// Removing the last handler leaves null, which is why Apply tests changed before invoking it.
void ViewportFitter::RemoveChanged(ViewportChanged* handler)
{
    changed = static_cast<ViewportChanged*>(KestromDelegateRemove(changed, handler));
}

namespace
{
const KestromImageRegistrar s_ViewportFitterRegistrar(
    []
    {
        ViewportChanged::ManagedClass();
        ViewportFitter::ManagedClass();
    });
} // namespace
