/*
 * Runs the menu laid over a level, from its intro to the reload that starts play. Start sizes the
 * logo and badge once, and Update turns a back request into the exit scene for as long as the
 * panel is not hidden. HidePanel and ShowPanel keep the panelHidden flag, which Update reads, in
 * step with the panel. Play goes through two other single instances, the scene host for the
 * level's name and the scene flow for the load, so both must exist by then. Tweens started by
 * PlayIntro are stopped again in OnDestroy.
 */
#include "Game/Scripts/Flow/MainMenu.h"

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Screens/HintMover.h"
#include "Game/Scripts/Screens/PausingOverlay.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Device.h"
#include "Runtime/Mono/ManagedApi/CoreModule/DeviceGeneration.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;
using OrvixEngine::SceneManagement::SceneManager;

namespace
{
// The logo's intro: a kick of its size, there and back (no published reference for the values).
const float kIntroTime = 2.0f;
// The third component is zero, so the kick works on width and height and leaves depth alone.
const Vector3 kIntroKick{0.5f, 0.5f, 0.0f};
// The repeat as the engine's own value: a plain integer in the table becomes a float when the table
// is cleaned, which the engine's repeat cannot be read from (the intro then stopped with a cast
// failure and the logo never moved).
const TweenRepeat kIntroRepeat = TweenRepeat::Reverse;

void SetScaleIfPresent(GameObject* target, Vector3 scale)
{
    // The engine's own test also fails for a destroyed object, which a plain null check would let
    // through. The scale is replaced, not multiplied: a logo at 2 becomes 1.5, not 3.
    if (OrvixEngine::Object::op_Implicit(target))
        target->get_transform()->set_localScale(scale);
}
} // namespace

KestromClass* MainMenu::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MainMenu>(GameImage(), "", "MainMenu", ManagedClassOf<MonoBehaviour>())
            .Field<&MainMenu::panel>("panel")
            .Field<&MainMenu::badge>("badge")
            .Field<&MainMenu::logo>("logo")
            .Field<&MainMenu::hint>("hint")
            .Field<&MainMenu::panelHidden>("panelHidden", kKestromFieldPrivate)
            .Field<&MainMenu::tabletScale>("tabletScale")
            .Field<&MainMenu::exitLoad>("exitLoad", kKestromFieldPrivate)
            .Method<&MainMenu::Find>("Find")
            .Method<&MainMenu::Construct>(".ctor")
            .Method<&MainMenu::Start>("Start")
            .Method<&MainMenu::Update>("Update")
            .Method<&MainMenu::OnDestroy>("OnDestroy")
            .Method<&MainMenu::HidePanel>("HidePanel")
            .Method<&MainMenu::ShowPanel>("ShowPanel")
            .Method<&MainMenu::Play>("Play")
            .Method<&MainMenu::PlayIntro>("PlayIntro")
            .Method<&MainMenu::GetLogoRect>("GetLogoRect")
            .Method<&MainMenu::OpenExitScene>("OpenExitScene")
            .Method<&MainMenu::OnExitConfirmed>("OnExitConfirmed")
            .Done();
    return s_Class;
}

MainMenu* MainMenu::Find()
{
    GameObject* found = GameObject::Find(GameText::Of(kObjectName));
    if (!OrvixEngine::Object::op_Implicit(found))
        return nullptr;
    MainMenu* menu = found->GetComponent<MainMenu>();
    // A component the engine counts as gone is turned into a plain null, so callers such as
    // OnExitConfirmed can use an ordinary pointer test.
    return OrvixEngine::Object::op_Implicit(menu) ? menu : nullptr;
}

void MainMenu::Construct()
{
    // Half as large again in width and height; depth stays at 1.
    tabletScale = Vector3{1.5f, 1.5f, 1.0f};
}

void MainMenu::Start()
{
    const std::string generation = iOS::DeviceGenerationName(iOS::Device::get_generation());
    // The text may stand anywhere in the generation name, but upper and lower case must match. On
    // other devices the logo and badge keep the scale they were laid out with.
    if (generation.find(kTabletText) == std::string::npos)
        return;
    SetScaleIfPresent(logo, tabletScale);
    SetScaleIfPresent(badge, tabletScale);
}

void MainMenu::Update()
{
    KestromObject* input = InputAccess::get_Instance();
    // The hidden flag is tested first, so back does nothing here while the panel is away, and the
    // input service may still be missing in early frames.
    if (!panelHidden && input != nullptr && IInputService::BackRequestedOf(input))
        OpenExitScene();
}

void MainMenu::OnDestroy()
{
    // Each object is tested first because it may already have been destroyed before the menu when
    // the scene is taken down.
    if (OrvixEngine::Object::op_Implicit(badge))
        TweenEngine::StopOnObject(badge);
    if (OrvixEngine::Object::op_Implicit(logo))
        TweenEngine::StopOnObject(logo);
}

void MainMenu::HidePanel()
{
    NotNull(panel)->SetActive(false);
    // Setting the panel inactive elsewhere would leave this flag false, and back would still open
    // the exit scene.
    panelHidden = true;
}

void MainMenu::ShowPanel()
{
    NotNull(panel)->SetActive(true);
    panelHidden = false;
}

void MainMenu::Play()
{
    // The level reloads through the flow with a fresh host: it must not lay the menu again.
    SceneHost::MenuDismissed();
    // The host names the scene that is active now, so the same level is loaded again and not the
    // next one.
    SceneHost* host = NotNull(SceneHost::get_Instance());
    NotNull(SceneFlow::get_Instance())->LoadByName(host->activeSceneName);
}

void MainMenu::PlayIntro()
{
    NotNull(hint)->Begin();
    GameObject* target = NotNull(logo);
    // A second call would otherwise start a new kick on top of a running one, from a size that is
    // already changed.
    TweenEngine::StopOnObject(target);
    // The arguments go in pairs of key and value, so one left out would shift all that follow.
    TweenEngine::StartTweenA(target, TweenHash(TweenKeys::kDuration, kIntroTime, TweenKeys::kMagnitude, kIntroKick,
                                               TweenKeys::kRepeat, kIntroRepeat, TweenKeys::kUnscaled, true));
}

RectTransform* MainMenu::GetLogoRect()
{
    return NotNull(logo)->GetComponent<RectTransform>();
}

void MainMenu::OpenExitScene()
{
    // While a pausing overlay is up, the exit scene is not laid over it.
    if (OrvixEngine::Object::op_Implicit(OrvixEngine::Object::FindFirstObjectOfType<PausingOverlay>()))
        return;
    // Blocks only while the load runs; a finished operation lets a later request start a new one.
    if (exitLoad != nullptr && !exitLoad->get_isDone())
        return;
    exitLoad = SceneManager::LoadSceneAsyncNameIndexInternal(GameText::Of(kExitScene), -1, true, false);
}

void MainMenu::OnExitConfirmed(bool confirmed)
{
    if (!confirmed)
        return;
    // Being static, the callback has no menu of its own and looks it up; if the menu is gone,
    // nothing happens.
    if (MainMenu* menu = Find())
        menu->OpenExitScene();
}

namespace
{
const KestromImageRegistrar s_MainMenuRegistrar([] { MainMenu::ManagedClass(); });
} // namespace
