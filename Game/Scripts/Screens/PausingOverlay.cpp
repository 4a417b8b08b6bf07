/*
 * Freezes the game behind an overlay and runs two smaller panels that need no pause. The overlay
 * stops time and locks the input in Start; Resume undoes both and hides it. Asking for the link
 * hides the overlay but leaves the game frozen until the popup calls back, with OpenAndResume on a
 * yes or Resume when it closes. The other two panels share no state with it: one sets its
 * visibility once at start, the other goes through SingleInstance for its one live object.
 */
#include "Game/Scripts/Screens/PausingOverlay.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Common/StaticFlags.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Does nothing when there is no input service, so the overlay also works in a scene without one.
void LockGameInput(bool locked)
{
    if (KestromObject* input = InputAccess::get_Instance())
        IInputService::SetLockedOf(input, locked);
}
} // namespace

KestromClass* PausingOverlay::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PausingOverlay>(GameImage(), "", "PausingOverlay", ManagedClassOf<MonoBehaviour>())
            .Method<&PausingOverlay::Start>("Start")
            .Method<&PausingOverlay::AskForLink>("AskForLink")
            .Method<&PausingOverlay::Resume>("Resume")
            .Method<&PausingOverlay::OpenAndResume>("OpenAndResume")
            .Method<&PausingOverlay::OnContinue>("OnContinue")
            .Method<&PausingOverlay::OnBack>("OnBack")
            .Method<&PausingOverlay::OnVisit>("OnVisit")
            .Done();
    return s_Class;
}

void PausingOverlay::Start()
{
    // The previous scale is not kept; Resume goes back to 1.
    Time::set_timeScale(0.0f);
    LockGameInput(true);
}

void PausingOverlay::AskForLink()
{
    // Only the overlay disappears here. Time scale and input lock are not tied to this object
    // being active, so the game stays still behind the popup.
    get_gameObject()->SetActive(false);
    NotNull(PopupManager::get_Instance())
        ->Show(ManagedDelegateTo<HostCallback, &PausingOverlay::OpenAndResume>(this),
               ManagedDelegateTo<HostCallback, &PausingOverlay::Resume>(this));
}

// Writes fixed values and toggles nothing, which is why running it again has no further effect.
void PausingOverlay::Resume()
{
    LockGameInput(false);
    Time::set_timeScale(1.0f);
    get_gameObject()->SetActive(false);
}

void PausingOverlay::OpenAndResume()
{
    Application::OpenURL(GameText::Of(kAddress));
    Resume();
}

KestromClass* PlatformVisibility::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PlatformVisibility>(GameImage(), "", "PlatformVisibility",
                                                                              ManagedClassOf<MonoBehaviour>())
                                       .Method<&PlatformVisibility::Start>("Start")
                                       .Done();
    return s_Class;
}

// Decided once, when the object starts. With switch 2 off and 3 on the test gives true and false,
// so the object is hidden; with both off it stays shown.
void PlatformVisibility::Start()
{
    get_gameObject()->SetActive(!StaticFlags::IsOn(2) && !StaticFlags::IsOn(3));
}

KestromClass* PersistentPanel::ManagedClass()
{
    // The lambda runs once, as the static's initialiser, so the class is declared to
    // SingleInstance exactly once and before any caller receives it.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<PersistentPanel>(GameImage(), "", "PersistentPanel", ManagedClassOf<MonoBehaviour>())
                .Method<&PersistentPanel::get_Instance>("get_Instance")
                .Method<&PersistentPanel::Awake>("Awake")
                .Done();
        SingleInstance<PersistentPanel>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

// kMissing is the message for the case where no live panel is found.
PersistentPanel* PersistentPanel::get_Instance()
{
    return SingleInstance<PersistentPanel>::LiveOrLog(kMissing);
}

void PersistentPanel::ClearInstance()
{
    SingleInstance<PersistentPanel>::Clear();
}

void PersistentPanel::Awake()
{
    SingleInstance<PersistentPanel>::WakePersistentHidden(this, kDuplicate);
}

namespace
{
// The three classes are independent, so their order here does not matter.
const KestromImageRegistrar s_PausingOverlayRegistrar(
    []
    {
        PausingOverlay::ManagedClass();
        PlatformVisibility::ManagedClass();
        PersistentPanel::ManagedClass();
    });
} // namespace
