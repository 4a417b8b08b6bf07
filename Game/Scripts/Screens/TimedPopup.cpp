/*
 * Shows two panels for a given time by unfolding them in height and folding them up again, with
 * player input locked meanwhile. Show sets up all four tweens at once: two that open immediately
 * and two that close after a delay. The last of them sends a message by name to the popup's
 * object, which runs Close; that unlocks input and destroys the object, so one popup serves for
 * one showing.
 */
#include "Game/Scripts/Screens/TimedPopup.h"

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
const TweenCurve kOpenCurve = TweenCurve(19);
const TweenCurve kCloseCurve = TweenCurve(18);
// Seconds for one opening or closing. Show also subtracts it from the total time to find when the
// closing starts.
const float kTurnTime = 1.0f;

// Without an input service there is nothing to lock, and the popup still runs.
void LockInput(bool locked)
{
    if (KestromObject* input = InputAccess::get_Instance())
        IInputService::SetLockedOf(input, locked);
}
} // namespace

// Close must stay registered under the text of kCloseMessage, since the closing tween reaches it
// by that name.
KestromClass* TimedPopup::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TimedPopup>(GameImage(), "", "TimedPopup", ManagedClassOf<MonoBehaviour>())
            .Field<&TimedPopup::panelA>("panelA")
            .Field<&TimedPopup::panelB>("panelB")
            .Method<&TimedPopup::Show>("Show")
            .Method<&TimedPopup::Close>("Close")
            .Done();
    return s_Class;
}

// For Show(3) the panels open from 0 to 1 s, hold until 2 s and close from 2 to 3 s.
void TimedPopup::Show(float seconds)
{
    LockInput(true);
    for (GameObject* panel : {panelA, panelB})
    {
        // The height is set to 0 before the panel is switched on, so it does not appear at its old
        // size first.
        panel->get_transform()->set_localScale(Vector3{1.0f, 0.0f, 0.0f});
        panel->SetActive(true);
    }
    for (GameObject* panel : {panelA, panelB})
        TweenEngine::StartTransformTweenB(panel,
                                          TweenHash(TweenKeys::kDuration, kTurnTime, TweenKeys::kCurve, kOpenCurve,
                                                    TweenKeys::kUseLocal, true, TweenKeys::kY, 1.0f));
    // Shorter than a second, the close starts before the open has ended (a negative delay).
    const float closeAt = seconds - kTurnTime;
    TweenEngine::StartTransformTweenB(panelA, TweenHash(TweenKeys::kDuration, kTurnTime, TweenKeys::kStartDelay,
                                                        closeAt, TweenKeys::kCurve, kCloseCurve, TweenKeys::kY, 0.0f));
    // The key for the message's receiver is joined from two parts. It is kept in a named string so
    // that the pointer from c_str stays valid through the call below.
    const std::string closeSubject = std::string(TweenKeys::kFinishMessage) + TweenKeys::kSubject;
    // Only panelB carries the finish message. Both panels close over the same time, so one message
    // is enough and Close runs once.
    TweenEngine::StartTransformTweenB(panelB, TweenHash(TweenKeys::kDuration, kTurnTime, TweenKeys::kStartDelay,
                                                        closeAt, TweenKeys::kCurve, kCloseCurve, TweenKeys::kY, 0.0f,
                                                        TweenKeys::kFinishMessage, kCloseMessage, closeSubject.c_str(),
                                                        get_gameObject()));
}

void TimedPopup::Close()
{
    LockInput(false);
    panelA->SetActive(false);
    panelB->SetActive(false);
    OrvixEngine::Object::Destroy(get_gameObject());
}

namespace
{
const KestromImageRegistrar s_TimedPopupRegistrar([] { TimedPopup::ManagedClass(); });
} // namespace
