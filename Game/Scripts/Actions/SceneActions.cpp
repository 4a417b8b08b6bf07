/*
 * Both actions are assets whose operations act on the loaded scene and keep almost nothing
 * themselves. The intro action asks the scene host whether the intro has been shown, marks it,
 * then starts the menu's intro and one mover's cue. The sound action gives its player a new audio
 * source on the scene's sound object before playing, and a later stop goes to that same player.
 */
#include "Game/Scripts/Actions/SceneActions.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Flow/MainMenu.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* IntroOnceAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(
            ManagedClassDefinition<IntroOnceAction>(GameImage(), "", "IntroOnceAction", ManagedClassOf<ActionAsset>()))
            .Done();
    return s_Class;
}

void IntroOnceAction::Execute(EventArgs*, KestromObject*)
{
    SceneHost* host = SceneHost::get_Instance();
    if (host == nullptr || host->get_IntroShown())
        return;
    // Set before anything plays, so the one showing is used up even when the scene has no main
    // menu.
    host->set_IntroShown(true);
    if (MainMenu* menu = MainMenu::Find())
        menu->PlayIntro();
    ManagedArray<StateMover*>* movers = OrvixEngine::Object::FindObjectsOfType<StateMover>();
    StateMover* first = movers != nullptr && movers->Length() > 0 ? movers->Elements()[0] : nullptr;
    // An empty search result or a mover without a cue ends the intro quietly.
    if (OrvixEngine::Object::op_Implicit(first) && first->cue != nullptr)
        first->cue->PlayA();
}

KestromClass* PlaySoundAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(
            ManagedClassDefinition<PlaySoundAction>(GameImage(), "", "PlaySoundAction", ManagedClassOf<ActionAsset>())
                .Field<&PlaySoundAction::player>("player")
                .Field<&PlaySoundAction::destroyAfter>("destroyAfter")
                .Method<&PlaySoundAction::Construct>(".ctor"))
            .Done();
    return s_Class;
}

void PlaySoundAction::Construct()
{
    ScriptableObject::Construct();
    // Assets made in code therefore start with the flag on.
    destroyAfter = true;
}

void PlaySoundAction::Execute(EventArgs*, KestromObject*)
{
    GameObject* host = GameObject::Find(GameText::Of(kSoundHost));
    if (!OrvixEngine::Object::op_Implicit(host))
    {
        GameText::Log(kNoSoundHost);
        return;
    }
    // Source and flag must both be on the player before PlayRandomClip. The null check comes once,
    // here, and covers the two lines below.
    NotNull(player)->source = host->AddComponent<AudioSource>();
    player->destroyAfterPlay = destroyAfter;
    player->PlayRandomClip();
}

void PlaySoundAction::Stop()
{
    NotNull(player)->Stop();
}

namespace
{
const KestromImageRegistrar s_SceneActionsRegistrar(
    []
    {
        RegisterDataClass<IntroOnceAction>("IntroOnceAction");
        RegisterDataClass<PlaySoundAction>("PlaySoundAction");
    });
} // namespace
