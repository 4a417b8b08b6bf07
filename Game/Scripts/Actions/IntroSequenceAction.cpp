/*
 * Runs the introduction in three stages. Prepare fills in missing assets from a template, makes
 * sure a fade object exists and creates the camera shake; Execute sets up the sounds, clones the
 * prefab, sets its caption and starts a coroutine on the scene host; the task's MoveNext then
 * times the animation, sounds, shake and flash. The task copies nothing and reads the action's
 * fields at each step, so Prepare must come before Execute, and spawned and extraAction must stay
 * in place until the sequence ends.
 */
#include "Game/Scripts/Actions/IntroSequenceAction.h"

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Actions/CameraShakeAction.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Common/XmlUtil.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromXml.h"

using namespace OrvixEngine;

namespace
{
// At 11 seconds the waits in MoveNext come to 1.1 and 0.55 seconds, and the clone is destroyed 12
// seconds after Execute.
const float kDefaultIntroDuration = 11.0f;
const float kShakeDuration = 0.3f;
const float kShakeAmplitude = 0.5f;

// A missing player and a player without a settings source count alike, so Prepare needs one test
// for each sound.
bool LacksClips(const SoundPlayer* player)
{
    return player == nullptr || !OrvixEngine::Object::op_Implicit(player->settingsSource);
}

// The player on a fresh audio source of the sound object.
void GiveSource(SoundPlayer* player, GameObject* host)
{
    // Each call adds a component of its own, so the three players do not share a source and one
    // sound does not take over the source of another.
    NotNull(player)->source = host->AddComponent<AudioSource>();
}
} // namespace

KestromClass* IntroSequenceAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<IntroSequenceAction>(GameImage(), "", "IntroSequenceAction",
                                                                     ManagedClassOf<ActionAsset>())
                             .Field<&IntroSequenceAction::introPrefab>("introPrefab")
                             .Field<&IntroSequenceAction::soundA>("soundA")
                             .Field<&IntroSequenceAction::soundB>("soundB")
                             .Field<&IntroSequenceAction::soundC>("soundC")
                             .Field<&IntroSequenceAction::captions>("captions")
                             .Field<&IntroSequenceAction::duration>("duration")
                             .Field<&IntroSequenceAction::captionId>("captionId")
                             .Field<&IntroSequenceAction::spawned>("spawned")
                             .Field<&IntroSequenceAction::extraAction>("extraAction")
                             .Method<&IntroSequenceAction::Construct>(".ctor"))
            .Method<&IntroSequenceAction::FindCaptionKey>("FindCaptionKey")
            .Method<&IntroSequenceAction::MakeSequence>("MakeSequence")
            .Done();
    return s_Class;
}

void IntroSequenceAction::Construct()
{
    ScriptableObject::Construct();
    duration = kDefaultIntroDuration;
    // Stored inline: an intro made at run time, which has no stored ones, still has its players for
    // the template's settings to fill.
    soundA = SoundPlayer::New();
    soundB = SoundPlayer::New();
    soundC = SoundPlayer::New();
}

void IntroSequenceAction::Prepare(EventArgs*, KestromObject*)
{
    // One missing asset is enough to take all five from the template, including those that were
    // set, so the prefab, sounds and captions come from one set. The duration and captionId stay
    // the intro's own.
    if (!OrvixEngine::Object::op_Implicit(introPrefab) || LacksClips(soundA) || LacksClips(soundB) ||
        LacksClips(soundC) || !OrvixEngine::Object::op_Implicit(captions))
    {
        auto* loaded = NotNull(ManagedAs<IntroSequenceAction>(Resources::Load(GameText::Of(kTemplate))));
        introPrefab = loaded->introPrefab;
        // Only the settings source is taken over, not the template's player. Execute later writes
        // an audio source into each player, and that must land in this intro's players and not in
        // the loaded template.
        NotNull(soundA)->settingsSource = NotNull(loaded->soundA)->settingsSource;
        NotNull(soundB)->settingsSource = NotNull(loaded->soundB)->settingsSource;
        NotNull(soundC)->settingsSource = NotNull(loaded->soundC)->settingsSource;
        captions = loaded->captions;
    }
    // The engine keeps one fade object and refuses a second: a screen-sized texture made for a
    // refused one would only be thrown away.
    if (!OrvixEngine::Object::op_Implicit(TweenEngine::FadeObjectSlot()))
        TweenEngine::CreateFadeObject(TweenEngine::CreateFadeTexture(Color::GetWhite()), kFadeDepth);
    // A new shake is made at each Prepare and replaces whatever extraAction held. MoveNext runs it
    // together with the second sound.
    auto* shake = ScriptableObject::CreateInstance<CameraShakeAction>();
    shake->duration = kShakeDuration;
    shake->amplitude = kShakeAmplitude;
    extraAction = shake;
}

void IntroSequenceAction::Execute(EventArgs*, KestromObject*)
{
    // Looked up before anything is cloned or started, so without a sound object the method leaves
    // no half-started intro behind.
    GameObject* host = GameObject::Find(GameText::Of(kSoundHost));
    if (!OrvixEngine::Object::op_Implicit(host))
    {
        GameText::Log(kNoSoundHost);
        return;
    }
    // The sources have to be in place before the coroutine starts, since MoveNext plays through
    // these players.
    GiveSource(soundA, host);
    GiveSource(soundB, host);
    GiveSource(soundC, host);
    // Kept in the field because MoveNext looks for the Animator in it, and the destroy call below
    // needs it too.
    spawned = OrvixEngine::Object::CloneObject(introPrefab);
    // When no caption matches, the key is null and is passed on to SetTextKey as it is.
    NotNull(NotNull(spawned)->GetComponent<IntroText>())->SetTextKey(FindCaptionKey());
    // The host gets a delegate bound to this action and obtains the task by calling MakeSequence.
    NotNull(SceneHost::get_Instance())
        ->StartCoroutineByName(ManagedDelegateTo<HostedRoutineMaker, &IntroSequenceAction::MakeSequence>(this));
    // The extra second keeps the clone past the end of the animation, which starts a little after
    // this call because the first step of the sequence only waits.
    OrvixEngine::Object::Destroy(spawned, duration + 1.0f);
}

KestromString* IntroSequenceAction::FindCaptionKey()
{
    KestromXmlDocument document;
    document.LoadXml(NotNull(captions)->get_text());
    // Selects the root element whatever its name is, so the caption file is free to choose one.
    const KestromXmlNode root = document.SelectSingleNode("*");
    if (root.IsNull())
        return nullptr;
    for (const KestromXmlNode& entry : root.ChildNodes())
    {
        // Entries without an id are passed over. The first match ends the search, so of two
        // entries with the same id the later one is never reached.
        KestromString* id = entry.GetAttribute(kIdAttribute);
        if (id != nullptr && GameText::Equals(id, captionId))
            return XmlUtil::GetString(entry, kKeyAttribute, nullptr);
    }
    return nullptr;
}

KestromObject* IntroSequenceAction::MakeSequence()
{
    // Only intro is set here; the sequence relies on step being zero in the newly allocated
    // object.
    auto* task = static_cast<IntroSequenceTask*>(KestromAllocateObject(IntroSequenceTask::ManagedClass()));
    task->intro = this;
    return task;
}

KestromClass* IntroSequenceTask::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IntroSequenceTask>(GameImage(), "", "IntroSequenceTask", nullptr)
            .Field<&IntroSequenceTask::intro>("intro", kKestromFieldPrivate)
            .Field<&IntroSequenceTask::step>("step", kKestromFieldPrivate)
            .Field<&IntroSequenceTask::current>("current", kKestromFieldPrivate)
            .Method<&IntroSequenceTask::MoveNext>("MoveNext")
            .Method<&IntroSequenceTask::get_Current>("get_Current")
            .Method<&IntroSequenceTask::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

bool IntroSequenceTask::MoveNext()
{
    // The step advances before its case runs, so each call enters the next case. Calls after the
    // last one land in default and go on returning false.
    switch (step++)
    {
    case 0:
        // A null current makes the host wait one frame, so the animator's state is read a frame
        // after the sequence starts and not in the same call.
        current = nullptr;
        return true;
    case 1:
    {
        // The speed is the state's length divided by the intro's duration: a 5.5 second state in
        // an 11 second intro plays at 0.5 and so fills the 11 seconds. The duration must not be
        // zero, here or in the waits below.
        Animator* animator = NotNull(NotNull(intro->spawned)->GetComponentInChildren<Animator>());
        // The state lasts the intro's duration.
        animator->set_speed(animator->GetCurrentAnimatorStateInfo(0).get_length() / intro->duration);
        NotNull(intro->soundA)->PlayRandomClip();
        // A tenth of the duration, so with 11 seconds the second sound follows after 1.1 seconds.
        current = WaitForSeconds::New(intro->duration / 10.0f);
        return true;
    }
    case 2:
        NotNull(intro->soundB)->PlayRandomClip();
        // The shake runs outside any event, hence the null arguments and source.
        ActionAsset::Execute(NotNull(intro->extraAction), nullptr, nullptr);
        TweenEngine::StartScreenFadeReturnFromValues(1.0f, IntroSequenceAction::kFlashTime);
        current = WaitForSeconds::New(intro->duration / 20.0f);
        return true;
    case 3:
        NotNull(intro->soundC)->PlayRandomClip();
        // Nothing is left to wait for, so the same call that starts the third sound also ends the
        // sequence.
        current = nullptr;
        return false;
    default:
        current = nullptr;
        return false;
    }
}

KestromClass* IntroText::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IntroText>(GameImage(), "", "IntroText", ManagedClassOf<MonoBehaviour>())
            .Field<&IntroText::label>("label")
            .Method<&IntroText::SetTextKey>("SetTextKey")
            .Done();
    return s_Class;
}

void IntroText::SetTextKey(KestromString* key)
{
    // Text and font come from the same Localization object, so they agree on the language. Both
    // are set once, at this call: a caption already on screen does not follow a later change of
    // language.
    Localization* texts = NotNull(Localization::get_Instance());
    NotNull(label)->set_text(texts->Translate(key));
    label->set_font(texts->GetFont(texts->get_Language() == GameLanguage::Japanese ? kJapaneseFont : 0));
}

namespace
{
const KestromImageRegistrar s_IntroSequenceActionRegistrar(
    []
    {
        IntroSequenceTask::ManagedClass();
        IntroText::ManagedClass();
        RegisterDataClass<IntroSequenceAction>("IntroSequenceAction");
    });
} // namespace
