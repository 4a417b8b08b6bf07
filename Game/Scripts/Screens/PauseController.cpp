// The pause screen's freeze and restore, its three ways out and its closing.
#include "Game/Scripts/Screens/PauseController.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/MainMenu.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::AudioListener;
using OrvixEngine::Time;
using OrvixEngine::SceneManagement::SceneManager;

// Defines the class on the first call and keeps it in a function-local static, so the registrar at
// the end and later callers all get the same one.
KestromClass* PauseController::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PauseController>(GameImage(), "", "PauseController",
                                                                           ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&PauseController::animator>("animator")
                                       .Field<&PauseController::savedTimeScale>("savedTimeScale", kKestromFieldPrivate)
                                       .Field<&PauseController::savedLock>("savedLock", kKestromFieldPrivate)
                                       .Method<&PauseController::Construct>(".ctor")
                                       .Method<&PauseController::Start>("Start")
                                       .Method<&PauseController::Update>("Update")
                                       .Method<&PauseController::OnDestroy>("OnDestroy")
                                       .Method<&PauseController::Pause>("Pause")
                                       .Method<&PauseController::Restore>("Restore")
                                       .Method<&PauseController::Resume>("Resume")
                                       .Method<&PauseController::Restart>("Restart")
                                       .Method<&PauseController::ExitToMap>("ExitToMap")
                                       .Method<&PauseController::Close>("Close")
                                       .Done();
    return s_Class;
}

void PauseController::Construct()
{
    // Normal speed until Pause records the real scale; a Restore that ran without a Pause would
    // otherwise write 0 and freeze the game.
    savedTimeScale = 1.0f;
}

void PauseController::Start()
{
    // A scene may have no main menu, hence the test. Close shows the panel again.
    if (MainMenu* menu = MainMenu::Find())
        menu->HidePanel();
    Pause();
}

// Takes the time scale and the input lock as found, then freezes both. Each call needs its own
// Restore before the next one: a second Pause in a row would record scale 0 and a set lock as the
// state to go back to.
void PauseController::Pause()
{
    if (!AudioListener::get_pause())
        AudioListener::set_pause(true);
    // Read before the zero is written. A game running at 0.5 leaves 0.5 here, and Restore puts 0.5
    // back rather than 1.
    savedTimeScale = Time::get_timeScale();
    Time::set_timeScale(0.0f);
    KestromObject* input = NotNull(InputAccess::get_Instance());
    // If something else had already locked the input, the lock stays on after Restore.
    savedLock = IInputService::IsLockedOf(input);
    IInputService::SetLockedOf(input, true);
}

// Undoes Pause but leaves the screen itself in place. Each of the three ways out calls it first.
void PauseController::Restore()
{
    if (AudioListener::get_pause())
        AudioListener::set_pause(false);
    Time::set_timeScale(savedTimeScale);
    IInputService::SetLockedOf(NotNull(InputAccess::get_Instance()), savedLock);
}

void PauseController::Resume()
{
    // The game is running again while the closing animation plays; removing the screen is left to
    // Close.
    Restore();
    NotNull(animator)->SetTriggerByName(KestromStringFromUTF8(kCloseTrigger));
}

void PauseController::Restart()
{
    // Time scale and audio pause belong to the engine and not to the scene, so a reload without
    // this would start the level frozen and silent.
    Restore();
    NotNull(SceneFlow::get_Instance())->LoadByName(SceneManager::GetActiveScene().GetName());
}

void PauseController::ExitToMap()
{
    Restore();
    // The report goes out before the scene change is requested, while the active scene is still
    // the level being left.
    NotNull(NotNull(AppSettings::get_Instance())->get_Analytics())
        ->LevelAbandoned(SceneManager::GetActiveScene().GetName());
    NotNull(SceneFlow::get_Instance())->ReturnToChapterMap();
}

void PauseController::Update()
{
    // Update goes on running at time scale 0, so the key is still noticed while the game is
    // frozen. It leaves for the map and does not resume the level.
    if (IInputService::BackRequestedOf(NotNull(InputAccess::get_Instance())))
        ExitToMap();
}

void PauseController::Close()
{
    AudioListener::set_pause(false);
    if (MainMenu* menu = MainMenu::Find())
        menu->ShowPanel();
    ManagedArray<OrvixEngine::GameObject*>* tagged =
        OrvixEngine::GameObject::FindGameObjectsWithTag(KestromStringFromUTF8(kScreenTag));
    // A null array counts as no matches. The screen's own object is passed over here because it is
    // destroyed separately after the loop.
    for (uint64_t i = 0; tagged != nullptr && i < tagged->Length(); ++i)
        if (tagged->Elements()[i] != get_gameObject())
            OrvixEngine::Object::Destroy(tagged->Elements()[i]);
    OrvixEngine::Object::Destroy(get_gameObject());
}

void PauseController::OnDestroy()
{
    // Covers removal by other means than Close, such as a scene unload, after which the
    // engine-wide audio pause would keep the next scene silent. Only sound is handled here; time
    // and input come back through Restore.
    if (AudioListener::get_pause())
        AudioListener::set_pause(false);
}

namespace
{
const KestromImageRegistrar s_PauseControllerRegistrar([] { PauseController::ManagedClass(); });
} // namespace
