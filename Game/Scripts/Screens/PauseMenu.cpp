// The pause panel: pausing, resuming, the back key, and the gate before each of its links.
#include "Game/Scripts/Screens/PauseMenu.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/PlatformLinks.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticEvent.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Application;
using OrvixEngine::Time;

namespace
{
// The analytics reporter's link prompts: which prompt, and whether the player went on.
const int32_t kFirstLinkPrompt = 1;
// This prompt is reported through ReportStoreChoice and the first through ReportLinkChoice. The
// menu's own link reports nothing.
const int32_t kSecondLinkPrompt = 2;
// Sent when the link is requested, before the player has answered. A cancelled request therefore
// leaves this value alone, while a confirmed one is followed by kWentOn.
const int32_t kAsked = 0;
const int32_t kWentOn = 1;

AnalyticsReporter* PauseMenuAnalytics()
{
    return NotNull(NotNull(AppSettings::get_Instance())->get_Analytics());
}
} // namespace

KestromClass* PauseMenu::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PauseMenu>(GameImage(), "", "PauseMenu", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&PauseMenu::confirmationPending>("confirmationPending", kKestromFieldPrivate)
            .Field<&PauseMenu::Closed>("Closed", kKestromFieldPrivate)
            .Method<&PauseMenu::Pause>("Pause")
            .Method<&PauseMenu::Resume>("Resume")
            .Method<&PauseMenu::OnResume>("OnResume")
            .Method<&PauseMenu::Update>("Update")
            .Method<&PauseMenu::CheckBack>("CheckBack")
            .Method<&PauseMenu::Close>("Close")
            .Method<&PauseMenu::add_Closed>("add_Closed")
            .Method<&PauseMenu::remove_Closed>("remove_Closed")
            .Method<&PauseMenu::RequestLinkA>("RequestLinkA")
            .Method<&PauseMenu::RequestLinkB>("RequestLinkB")
            .Method<&PauseMenu::RequestLinkC>("RequestLinkC")
            .Method<&PauseMenu::Confirm>("Confirm")
            .Method<&PauseMenu::OpenPlatformLinkA>("OpenPlatformLinkA")
            .Method<&PauseMenu::OpenPlatformLinkB>("OpenPlatformLinkB")
            .Method<&PauseMenu::OpenLink>("OpenLink")
            .Done();
    return s_Class;
}

// Static, so a caller can freeze the game without holding a panel. Nothing is saved: Resume writes
// fixed values, scale 1 and input unlocked, whatever was set before.
void PauseMenu::Pause()
{
    Time::set_timeScale(0.0f);
    IInputService::SetLockedOf(NotNull(InputAccess::get_Instance()), true);
}

void PauseMenu::Resume()
{
    IInputService::SetLockedOf(NotNull(InputAccess::get_Instance()), false);
    Time::set_timeScale(1.0f);
    // Hiding the object also stops its Update, and with it the check for the back key.
    get_gameObject()->SetActive(false);
}

void PauseMenu::CheckBack()
{
    // While the popup is open the back key belongs to it, as PopupManager::Update answers the same
    // request. Without the flag one press would close the popup and this panel together.
    if (IInputService::BackRequestedOf(NotNull(InputAccess::get_Instance())) && !confirmationPending)
        Close();
}

void PauseMenu::Close()
{
    // Null when nobody has subscribed. Subscribers run before the game resumes and before the
    // object is destroyed, so they can still use the panel.
    if (Closed != nullptr)
        SceneHost::InvokeCallback(Closed);
    Resume();
    OrvixEngine::Object::Destroy(get_gameObject());
}

void PauseMenu::add_Closed(HostCallback* handler)
{
    // The event helper works on a plain object reference, so the field goes through a local and is
    // cast back to its own type. The last argument selects adding (true) or removing (false).
    KestromObject* field = Closed;
    ManagedEventChange(field, handler, true);
    Closed = ManagedCastTo<HostCallback>(field);
}

void PauseMenu::remove_Closed(HostCallback* handler)
{
    KestromObject* field = Closed;
    ManagedEventChange(field, handler, false);
    Closed = ManagedCastTo<HostCallback>(field);
}

void PauseMenu::RequestLinkA()
{
    // Reported before Confirm looks at the pending flag, so a request that Confirm ignores is
    // counted as well.
    PauseMenuAnalytics()->ReportLinkChoice(kFirstLinkPrompt, kAsked);
    Confirm(ManagedDelegateTo<HostCallback, &PauseMenu::OpenPlatformLinkA>(this));
}

void PauseMenu::RequestLinkB()
{
    PauseMenuAnalytics()->ReportStoreChoice(kSecondLinkPrompt, kAsked);
    Confirm(ManagedDelegateTo<HostCallback, &PauseMenu::OpenPlatformLinkB>(this));
}

void PauseMenu::RequestLinkC()
{
    Confirm(ManagedDelegateTo<HostCallback, &PauseMenu::OpenLink>(this));
}

// Ties the action and this menu together in one object, because the popup's two callbacks take no
// arguments. Cancelled is handed over as the popup's closed callback, which PopupManager::Close
// runs after a confirmation too, so the pending flag is cleared on both ways out.
void PauseMenu::Confirm(HostCallback* action)
{
    PauseMenuConfirmation* confirmation = PauseMenuConfirmation::New(action, this);
    // A second request while the gate is open is ignored.
    if (confirmationPending)
        return;
    confirmationPending = true;
    NotNull(PopupManager::get_Instance())
        ->Show(ManagedDelegateTo<HostCallback, &PauseMenuConfirmation::Confirmed>(confirmation),
               ManagedDelegateTo<HostCallback, &PauseMenuConfirmation::Cancelled>(confirmation));
}

void PauseMenu::OpenPlatformLinkA()
{
    PauseMenuAnalytics()->ReportLinkChoice(kFirstLinkPrompt, kWentOn);
    // The address depends on the platform the game runs on; the second link uses one address for
    // all of them.
    Application::OpenURL(PlatformLinks::PlatformLink(Application::get_platform()));
    // The panel is hidden and the game unfrozen at once, so the player comes back to a running
    // level and not to the pause panel.
    Resume();
}

void PauseMenu::OpenPlatformLinkB()
{
    PauseMenuAnalytics()->ReportStoreChoice(kSecondLinkPrompt, kWentOn);
    Application::OpenURL(PlatformLinks::FixedLink());
    Resume();
}

void PauseMenu::OpenLink()
{
    Application::OpenURL(KestromStringFromUTF8(kOwnLink));
    Resume();
}

KestromClass* PauseMenuConfirmation::ManagedClass()
{
    // No base class is given, since this is a plain object and not a component on a game object.
    static KestromClass* s_Class =
        ManagedClassDefinition<PauseMenuConfirmation>(GameImage(), "", "PauseMenuConfirmation", nullptr)
            .Field<&PauseMenuConfirmation::action>("action")
            .Field<&PauseMenuConfirmation::menu>("menu")
            .Method<&PauseMenuConfirmation::Confirmed>("Confirmed")
            .Method<&PauseMenuConfirmation::Cancelled>("Cancelled")
            .Done();
    return s_Class;
}

// Asking for ManagedClass here makes sure the class is defined before the first object of it is
// allocated. There is no constructor, so both fields are filled in by hand.
PauseMenuConfirmation* PauseMenuConfirmation::New(HostCallback* action, PauseMenu* menu)
{
    auto* confirmation = static_cast<PauseMenuConfirmation*>(KestromAllocateObject(ManagedClass()));
    confirmation->action = action;
    confirmation->menu = menu;
    return confirmation;
}

// Runs the stored action, for example OpenPlatformLinkA after RequestLinkA. The pending flag is
// left alone because the popup closes next and calls Cancelled.
void PauseMenuConfirmation::Confirmed()
{
    SceneHost::InvokeCallback(action);
}

void PauseMenuConfirmation::Cancelled()
{
    menu->confirmationPending = false;
}

namespace
{
// One callback defines both classes, the panel and its helper object.
const KestromImageRegistrar s_PauseMenuRegistrar(
    []
    {
        PauseMenu::ManagedClass();
        PauseMenuConfirmation::ManagedClass();
    });
} // namespace
