/*
 * Asks for a four-digit year on a keypad and runs a stored action only if the year falls in the
 * accepted range. Show keeps the caller's two callbacks and activates the object; AppendDigit
 * collects the digits and judges the entry from the fourth one on. An accepted year starts a
 * PopupConfirmWait, which calls Confirmed when its time is up. Confirmed runs the confirm callback
 * and then Close, which also serves the back key. The closed callback thus runs on both ways out,
 * and callers can put their clean-up there.
 */
#include "Game/Scripts/Screens/PopupManager.h"

#include <chrono>
#include <string>

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDateTime.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromParse.h"

using namespace OrvixEngine;

namespace
{
const int32_t kCodeLength = 4;
const float kShakeTime = 0.25f;
const int32_t kShakeWidth = 25;
// Zero means no test year is set and the clock is used.
int32_t s_TestYear = 0;
} // namespace

KestromClass* PopupManager::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<PopupManager>(GameImage(), "", "PopupManager", ManagedClassOf<MonoBehaviour>())
                .Field<&PopupManager::panel>("panel")
                .Field<&PopupManager::background>("background")
                .Field<&PopupManager::digits>("digits")
                .Field<&PopupManager::successColor>("successColor")
                .Field<&PopupManager::errorColor>("errorColor")
                .Field<&PopupManager::normalColor>("normalColor")
                .Field<&PopupManager::routine>("routine", kKestromFieldPrivate)
                .Field<&PopupManager::onConfirm>("onConfirm", kKestromFieldPrivate)
                .Field<&PopupManager::onClosed>("onClosed", kKestromFieldPrivate)
                .Field<&PopupManager::resetPending>("resetPending", kKestromFieldPrivate)
                .Field<&PopupManager::unlocked>("unlocked", kKestromFieldPrivate)
                .Field<&PopupManager::hiddenCode>("hiddenCode")
                .Method<&PopupManager::get_Instance>("get_Instance")
                .Method<&PopupManager::Awake>("Awake")
                .Method<&PopupManager::Update>("Update")
                .Method<&PopupManager::IsVisible>("IsVisible")
                .Method<&PopupManager::Show>("Show")
                .Method<&PopupManager::Close>("Close")
                .Method<&PopupManager::Confirmed>("Confirmed")
                .Method<&PopupManager::AppendDigit>("AppendDigit")
                .Method<&PopupManager::get_Unlocked>("get_Unlocked")
                .Method<&PopupManager::set_Unlocked>("set_Unlocked")
                .Done();
        SingleInstance<PopupManager>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

PopupManager* PopupManager::get_Instance()
{
    return SingleInstance<PopupManager>::LiveOrLog(kMissing);
}

void PopupManager::ClearInstance()
{
    SingleInstance<PopupManager>::Clear();
}

void PopupManager::Awake()
{
    SingleInstance<PopupManager>::WakePersistentHidden(this, kDuplicate);
}

void PopupManager::Update()
{
    // The popup outlives scenes and may meet one without an input service; the back key then does
    // nothing.
    KestromObject* input = InputAccess::get_Instance();
    if (IsVisible() && input != nullptr && IInputService::BackRequestedOf(input))
        Close();
}

bool PopupManager::IsVisible()
{
    return get_gameObject()->get_activeSelf();
}

void PopupManager::Show(HostCallback* confirm, HostCallback* closed)
{
    // The request already on screen keeps its callbacks, and those of the second caller are
    // dropped.
    if (IsVisible())
        return;
    // Colour and entry are reset before activation, so the last round's digits never appear.
    NotNull(background)->set_color(normalColor);
    NotNull(digits)->set_text(GameText::Of(""));
    onConfirm = confirm;
    onClosed = closed;
    get_gameObject()->SetActive(true);
}

void PopupManager::Close()
{
    // Closing during the wait after an accepted year calls the confirmation off. When the wait
    // itself leads here, MoveNext has already cleared the field and there is nothing to stop.
    if (routine != nullptr)
    {
        StopCoroutine(routine);
        routine = nullptr;
    }
    // May be null, as AskGateThenRun passes no closed callback. The popup is still active while
    // the callback runs, so a Show made from inside it would return at once.
    if (onClosed != nullptr)
        SceneHost::InvokeCallback(onClosed);
    get_gameObject()->SetActive(false);
}

void PopupManager::Confirmed()
{
    // The confirm callback is required, unlike the closed one. It runs first, so PauseMenu opens
    // its link before its pending flag is cleared.
    SceneHost::InvokeCallback(NotNull(onConfirm));
    Close();
}

// Expects a single digit from 0 to 9, because the number is appended as text: 12 would count as
// two places.
void PopupManager::AppendDigit(int32_t digit)
{
    // A refused year stays visible in the error colour until the next key. After a refused 3021,
    // pressing 1 leaves just 1.
    if (resetPending)
    {
        background->set_color(normalColor);
        digits->set_text(GameText::Of(""));
        resetPending = false;
    }
    // The label's text is itself the store for the entry. With 19 shown, an 8 gives 198, which is
    // too short and returns; a 4 then gives 1984, which is judged.
    const std::string entry = GameText::Utf8(NotNull(digits)->get_text()) + std::to_string(digit);
    digits->set_text(GameText::Of(entry));
    if (int32_t(entry.size()) < kCodeLength)
        return;
    KestromString* typed = GameText::Of(entry);
    // A missing code is ruled out first, so it matches nothing. A match only sets the flag; the
    // same digits are still judged as a year below.
    if (!GameText::IsNullOrEmpty(hiddenCode) && GameText::Equals(typed, hiddenCode))
        unlocked = true;
    const int32_t year = KestromParseInt32(typed);
    const int32_t now = CurrentYear();
    // Both limits are accepted. If the current year is 2024, 1894 to 2011 pass while 1893 and 2012
    // are refused. Only years are compared, so a birthday later in the year makes no difference.
    if (year > now - kYoungest || year < now - kOldest)
    {
        background->set_color(errorColor);
        // Unscaled, because the screens that open the popup set the time scale to 0 and a scaled
        // shake would never move.
        TweenEngine::StartTweenB(NotNull(panel), TweenHash(TweenKeys::kDuration, kShakeTime, TweenKeys::kX, kShakeWidth,
                                                           TweenKeys::kUnscaled, true));
        resetPending = true;
        return;
    }
    background->set_color(successColor);
    auto* wait = static_cast<PopupConfirmWait*>(KestromAllocateObject(PopupConfirmWait::ManagedClass()));
    wait->popup = this;
    // Real time goes on while the game is frozen; scaled time would never reach the end of the
    // wait.
    wait->start = Time::get_realtimeSinceStartup();
    // Stored before the start, so Close can find the wait and the field is not written again after
    // MoveNext has cleared it.
    routine = wait;
    StartCoroutine(wait);
}

int32_t PopupManager::CurrentYear()
{
    if (s_TestYear != 0)
        return s_TestYear;
    const int64_t ticks = KestromDateTimeTicks(KestromDateTimeNow());
    // Turns the ticks into whole days since 1 January 1970. The integer division drops the time of
    // day: one and a half days after the epoch gives 1, which is 2 January 1970.
    const std::chrono::sys_days day{
        std::chrono::days{(ticks - kKestromUnixEpochTicks) / (kKestromTicksPerSecond * 86400)}};
    return int32_t(std::chrono::year_month_day{day}.year());
}

void PopupManager::SetYearForTests(int32_t year)
{
    s_TestYear = year;
}

KestromClass* PopupConfirmWait::ManagedClass()
{
    // Implementing the enumerator interface is what lets StartCoroutine step this object.
    static KestromClass* s_Class =
        ManagedClassDefinition<PopupConfirmWait>(GameImage(), "", "PopupConfirmWait", nullptr)
            .Field<&PopupConfirmWait::popup>("popup", kKestromFieldPrivate)
            .Field<&PopupConfirmWait::start>("start", kKestromFieldPrivate)
            .Field<&PopupConfirmWait::current>("current", kKestromFieldPrivate)
            .Method<&PopupConfirmWait::MoveNext>("MoveNext")
            .Method<&PopupConfirmWait::get_Current>("get_Current")
            .Method<&PopupConfirmWait::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

bool PopupConfirmWait::MoveNext()
{
    // Yielding null asks to be called again on the next frame, so the clock is checked once a
    // frame. With a start of 10.0, a call at 10.9 waits on and one at 11.0 confirms.
    current = nullptr;
    // Counted in whole seconds, the wait would end anywhere from at once to a second later.
    if (Time::get_realtimeSinceStartup() - start < PopupManager::kConfirmWait)
        return true;
    // Cleared first because Confirmed calls Close, which would otherwise stop this coroutine from
    // within its own step.
    popup->routine = nullptr;
    popup->Confirmed();
    return false;
}

namespace
{
const KestromImageRegistrar s_PopupManagerRegistrar(
    []
    {
        PopupManager::ManagedClass();
        PopupConfirmWait::ManagedClass();
    });
} // namespace
