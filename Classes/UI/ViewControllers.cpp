// The rotation bracket: animations follow the player setting during the turn, the keyboard is marked
// as rotating so the system's hide of it does not end input, and the delegate hears before and after.
#include "Classes/UI/ViewControllers.h"

#include <cstring>

#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/ViewControllerNotifications.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Carries view controllers through lifecycle calls and rotations, and answers for their status bar
// and allowed orientations. A turn comes in either as the will/did rotate pair or as a size
// transition whose second half waits for the coordinator to complete. Both routes switch
// animations to the player setting, mark the keyboard as rotating and tell the delegate, then undo
// this at the end. The services table, animation switch and status bar cache are shared by all
// controllers.
ViewControllerServices s_Services;

#define ENGINE_HOOK_TABLE ViewControllerServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Classes/UI/ViewControllerServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
bool s_AnimationsEnabled = true;

struct StatusBarSettings
{
    bool read = false;
    bool hidden = true;
    int32_t style = 0;
};
StatusBarSettings s_StatusBar;

// Reads Info.plist on the first call only; later changes go unseen until ResetViewControllers
// clears the cache.
const StatusBarSettings& StatusBar()
{
    if (!s_StatusBar.read)
    {
        const PropertyListValue* hidden = MainBundle::ObjectForInfoDictionaryKey("UIStatusBarHidden");
        // A missing key counts as hidden; the bar shows only when the key is there and reads as
        // false.
        s_StatusBar.hidden = hidden == nullptr || hidden->GetBoolean();
        const PropertyListValue* style = MainBundle::ObjectForInfoDictionaryKey("UIStatusBarStyle");
        s_StatusBar.style =
            style != nullptr && style->IsString() && style->GetString() == "UIStatusBarStyleLightContent" ? 1 : 0;
        s_StatusBar.read = true;
    }
    return s_StatusBar;
}

void TellDelegateWill(int32_t orientation)
{
    if (s_Services.delegate != nullptr)
        s_Services.delegate->InterfaceWillChangeOrientationTo(orientation);
}

void TellDelegateDid(int32_t orientation)
{
    if (s_Services.delegate != nullptr)
        s_Services.delegate->InterfaceDidChangeOrientationFrom(orientation);
}
} // namespace

ViewControllerServices& GetViewControllerServices()
{
    return s_Services;
}

bool ViewAnimationsEnabled()
{
    return s_AnimationsEnabled;
}

void TransitionCoordinator::Complete()
{
    // The list is emptied before anything runs, so a second Complete runs nothing again and the
    // loop does not walk the member list itself.
    std::vector<std::function<void()>> completions;
    completions.swap(m_Completions);
    for (std::function<void()>& completion : completions)
        completion();
}

// The version is read once here, so a later version change does not affect an existing controller.
OrvixViewControllerBase::OrvixViewControllerBase() : m_UsesSizeTransition(GetOSVersionFlags().v8_0) {}

bool OrvixViewControllerBase::PrefersStatusBarHidden() const
{
    return StatusBar().hidden;
}

int32_t OrvixViewControllerBase::PreferredStatusBarStyle() const
{
    return StatusBar().style;
}

void OrvixViewControllerBase::ViewWillLayoutSubviews()
{
    PostViewControllerNotification(kViewWillLayoutSubviews, this);
}

void OrvixViewControllerBase::ViewDidLayoutSubviews()
{
    PostViewControllerNotification(kViewDidLayoutSubviews, this);
}

void OrvixViewControllerBase::ViewWillAppear(bool)
{
    PostViewControllerNotification(kViewWillAppear, this);
}

void OrvixViewControllerBase::ViewDidAppear(bool)
{
    PostViewControllerNotification(kViewDidAppear, this);
}

void OrvixViewControllerBase::ViewWillDisappear(bool)
{
    PostViewControllerNotification(kViewWillDisappear, this);
}

void OrvixViewControllerBase::ViewDidDisappear(bool)
{
    PostViewControllerNotification(kViewDidDisappear, this);
}

void OrvixViewControllerBase::WillRotateToInterfaceOrientation(int32_t target, double)
{
    s_AnimationsEnabled = s_Services.animatedAutorotation;
    TellDelegateWill(target);
    KeyboardDelegate::StartReorientation();
    PostViewControllerNotification(kInterfaceWillChangeOrientation, this);
    // Set last: while the delegate and listeners are being told, the controller still reports the
    // old orientation.
    m_InterfaceOrientation = target;
}

void OrvixViewControllerBase::DidRotateFromInterfaceOrientation(int32_t previous)
{
    // Layout comes first, so the delegate and listeners are told once it has been brought up to
    // date.
    LayoutIfNeeded();
    TellDelegateDid(previous);
    KeyboardDelegate::FinishReorientation();
    s_AnimationsEnabled = true;
    PostViewControllerNotification(kInterfaceDidChangeOrientation, this);
}

void OrvixViewControllerBase::ViewWillTransitionToSize(double, double, TransitionCoordinator* coordinator)
{
    const int32_t current = ControllerOrientation(*this);
    AffineTransform transform;
    // Without a coordinator the cleared transform reads as no turn, so the target equals the
    // current orientation.
    if (coordinator != nullptr)
        transform = coordinator->TargetTransform();
    else
        transform.a = transform.d = 0.0;
    const int32_t target = OrientationAfterTransform(current, transform);
    // Rotation work runs only for an allowed target. A portrait-only controller has mask 2; a turn
    // to 3 has bit 8, and 8 & 2 is 0.
    if ((SupportedInterfaceOrientations() & OrientationMaskBit(SanitizeOrientation(target))) != 0)
    {
        s_AnimationsEnabled = s_Services.animatedAutorotation;
        KeyboardDelegate::StartReorientation();
        TellDelegateWill(target);
        m_InterfaceOrientation = target;
        if (coordinator != nullptr)
        {
            // Stored until the coordinator completes. The block holds this controller's bare
            // address, so the controller must outlive that moment.
            coordinator->AnimateAlongside(
                [this, current]
                {
                    m_ViewNeedsLayout = true;
                    TellDelegateDid(current);
                    KeyboardDelegate::FinishReorientation();
                    s_AnimationsEnabled = true;
                });
        }
    }
    // Outside the mask check on purpose: the base is called for a refused orientation too.
    BaseSizeTransition();
}

int32_t ControllerOrientation(const OrvixViewControllerBase& controller)
{
    return SanitizeOrientation(controller.InterfaceOrientation());
}

uint32_t OrvixDefaultViewController::SupportedInterfaceOrientations() const
{
    // A missing hook is treated like one that answers false. The message does not stop the call,
    // and the mask is still built.
    if (s_Services.engineAutorotates == nullptr || !s_Services.engineAutorotates())
        AssertString("OrvixDefaultViewController should be used only if orvix is set to autorotate");
    uint32_t mask = 0;
    // Asks about each orientation in turn: with 1 and 4 allowed the mask is 2 | 16 = 18. Without
    // the hook it stays 0.
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        if (s_Services.autorotationAllowed != nullptr && s_Services.autorotationAllowed(orientation))
            mask |= OrientationMaskBit(orientation);
    return mask;
}

void OrvixLockedViewController::ViewWillAppear(bool animated)
{
    // Comes before the base call, so listeners hear of the appearance after the app orientation is
    // updated.
    if (s_Services.delegate != nullptr)
        s_Services.delegate->UpdateAppOrientation(m_Orientation);
    OrvixViewControllerBase::ViewWillAppear(animated);
}

// Also drops the delegate, so it must be set again afterwards. Existing controllers keep their own
// orientation.
void ResetViewControllers()
{
    s_Services = ViewControllerServices();
    s_StatusBar = StatusBarSettings();
    s_AnimationsEnabled = true;
}
