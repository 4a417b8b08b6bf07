// The scene host's record, its start, the debug screenshot and the hosted calls and routines.
#include "Game/Scripts/Flow/SceneHost.h"

#include <chrono>
#include <cstdio>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Common/AnalyticsReporter.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/StaticFlags.h"
#include "Game/Scripts/Cutting/CutInputFactory.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/ScreenCaptureModule/ScreenCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDateTime.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;
using OrvixEngine::SceneManagement::LoadSceneMode;
using OrvixEngine::SceneManagement::SceneManager;

namespace
{
// Registers itself as the shared host in Awake; Start then shows the start overlay, adds the main
// menu when it is allowed and reports the level to the analytics. Delayed calls are handed to a
// runner that lives from Awake to OnDestroy. Coroutines arrive as maker delegates, which are
// called to produce the routine that this behaviour then runs. Whether the menu was dismissed is a
// static managed field and not part of a host, so the answer outlives the scene change that
// replaces the host.
KestromField* s_MenuDismissedField = nullptr;
} // namespace

KestromClass* HostCallback::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "HostCallback", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* HostedRoutineMaker::ManagedClass()
{
    // Returns an object, unlike HostCallback, because RunHosted passes the result on as the
    // routine to start.
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "HostedRoutineMaker", ManagedTypeRecord<KestromObject*>(), {});
    return s_Class;
}

KestromClass* SceneHost::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<SceneHost>(GameImage(), "", "SceneHost", ManagedClassOf<MonoBehaviour>())
                .Field<&SceneHost::activeSceneName>("activeSceneName")
                .Field<&SceneHost::runner>("runner", kKestromFieldPrivate)
                .Field<&SceneHost::introShown>("introShown", kKestromFieldPrivate)
                .Method<&SceneHost::get_Instance>("get_Instance")
                .Method<&SceneHost::Awake>("Awake")
                .Method<&SceneHost::Start>("Start")
                .Method<&SceneHost::Update>("Update")
                .Method<&SceneHost::OnDestroy>("OnDestroy")
                .Method<&SceneHost::RunDelayed>("RunDelayed")
                .Method<&SceneHost::CancelDelayed>("CancelDelayed")
                .Method<&SceneHost::StartCoroutineByName>("StartCoroutineByName")
                .Method<&SceneHost::RunHosted>("RunHosted")
                .Method<&SceneHost::InvokeCallback>("InvokeCallback")
                .Method<&SceneHost::get_IntroShown>("get_IntroShown")
                .Method<&SceneHost::set_IntroShown>("set_IntroShown")
                .Done();
        // Added once the class exists, inside the initializer that runs once. The handle is null
        // until then.
        s_MenuDismissedField = AddManagedStaticField<bool>(klass, "menuDismissed");
        return klass;
    }();
    return s_Class;
}

SceneHost* SceneHost::get_Instance()
{
    SceneHost* host = GameServices::get_SceneHost();
    // The engine's own test, not a plain null check: a host that has been destroyed but is still
    // in the slot is given as null.
    return OrvixEngine::Object::op_Implicit(host) ? host : nullptr;
}

void SceneHost::Awake()
{
    // The newest host takes the slot over from an earlier one; OnDestroy relies on this. Doing it
    // in Awake lets scripts find the host from their Start.
    GameServices::set_SceneHost(this);
    // RunDelayed and CancelDelayed use the runner without a check, so they need Awake to have run.
    runner = DelayedCallRunner::New(this);
}

void SceneHost::Start()
{
    Object* prefab = Resources::Load(GameText::Of(kStartOverlay));
    // A missing overlay asset is tolerated: overlay stays null, the fade is skipped and the start
    // goes on.
    auto* overlay = OrvixEngine::Object::op_Implicit(prefab)
                        ? ManagedAs<GameObject>(OrvixEngine::Object::Instantiate(prefab))
                        : nullptr;
    if (overlay != nullptr)
        TweenEngine::StartTweenFromPairs(overlay, 0.0f, 1.0f);
    // Play reloads the level through the scene flow, which starts a host again: laying the menu
    // once more would bring it back over the level the player asked to play.
    if (!IsMenuDismissed() && FeatureSwitches::Allows(true, nullptr, GameText::Of(kNoMenuFlag)))
        SceneManager::LoadScene(GameText::Of(kMainMenuScene), LoadSceneMode::Additive);
    // An additive load does not change the active scene, so this is the level's name even when the
    // menu was just requested.
    activeSceneName = SceneManager::GetActiveScene().GetName();
    NotNull(AppSettings::get_Instance())->get_Analytics()->BeginLevel(activeSceneName);
}

void SceneHost::Update()
{
    // GetKeyDown is true only in the frame the key goes down, so holding the key takes one
    // picture.
    if (!Input::GetKeyDown(kScreenshotKey) || !Debug::get_isDebugBuild())
        return;
    const std::string name = ScreenshotName();
    GameText::Log(kScreenshotLog + name);
    // The second argument multiplies the resolution: with shift held, a 1920x1080 view gives a
    // 3840x2160 picture.
    ScreenCapture::CaptureScreenshot(GameText::Of(kScreenshotFolder + name), Input::GetKey(kLeftShiftKey) ? 2 : 1);
}

std::string SceneHost::ScreenshotName()
{
    using namespace std::chrono;
    const int64_t ticks = KestromDateTimeTicks(KestromDateTimeNow());
    // Ticks are moved to the Unix epoch and cut to whole seconds. The clock value is already
    // local, so no zone conversion follows. For example, 90061 seconds is day 1 with 3661 left
    // over, giving 1970-01-02 and 01:01:01, so "shot-19700102-010101.png".
    const int64_t seconds = (ticks - kKestromUnixEpochTicks) / kKestromTicksPerSecond;
    const sys_days day{days{seconds / 86400}};
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{std::chrono::seconds{seconds % 86400}};
    // A name with a four-digit year takes 24 characters, well within the buffer, and snprintf
    // would cut a longer one instead of overrunning.
    char text[64];
    std::snprintf(text, sizeof(text), "shot-%04d%02u%02u-%02ld%02ld%02ld.png", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), long(time.hours().count()), long(time.minutes().count()),
                  long(time.seconds().count()));
    return text;
}

void SceneHost::OnDestroy()
{
    // The runner is null when Awake never ran. Pending calls are cancelled so that none fires for
    // a host that is gone.
    if (runner != nullptr)
        runner->CancelAll();
    // The next scene's host may have registered before this one is destroyed; clearing the slot
    // without the test would unregister the new host.
    if (GameServices::get_SceneHost() == this)
        GameServices::set_SceneHost(nullptr);
}

void SceneHost::RunDelayed(DelayedCallback* callback, ActionAsset* action, EventArgs* parameters, KestromObject* source,
                           KestromString* name, int32_t unused, float delay, float interval)
{
    runner->Schedule(callback, action, parameters, source, name, unused, delay, interval);
}

void SceneHost::CancelDelayed(KestromString* name, bool prefixMode)
{
    runner->Cancel(name, prefixMode);
}

void SceneHost::StartCoroutineByName(KestromObject* maker)
{
    // A null maker raises inside RunHosted, while a maker that returns null just starts nothing.
    KestromObject* routine = RunHosted(maker);
    if (routine != nullptr)
        StartCoroutine(routine);
}

KestromObject* SceneHost::RunHosted(KestromObject* maker)
{
    if (maker == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    // The maker takes no parameters, hence the null argument array.
    return KestromDelegateInvoke(maker, nullptr);
}

void SceneHost::InvokeCallback(HostCallback* callback)
{
    // A null callback is ignored here, whereas RunHosted raises for a null maker.
    if (callback != nullptr)
        KestromDelegateInvoke(callback, nullptr);
}

void SceneHost::MenuDismissed()
{
    // Makes sure the field handle is set, even if no host has been created yet.
    ManagedClass();
    ManagedStatic<bool>(s_MenuDismissedField) = true;
}

bool SceneHost::IsMenuDismissed()
{
    ManagedClass();
    return ManagedStatic<bool>(s_MenuDismissedField);
}

void SceneHost::ResetRunForTests()
{
    // Resets the two things that outlive a host: the static flag and the registered slot.
    ManagedClass();
    ManagedStatic<bool>(s_MenuDismissedField) = false;
    GameServices::set_SceneHost(nullptr);
}

namespace
{
const KestromImageRegistrar s_SceneHostRegistrar(
    []
    {
        // Each call returns the cached class if something has already used it.
        HostCallback::ManagedClass();
        HostedRoutineMaker::ManagedClass();
        SceneHost::ManagedClass();
    });
} // namespace
