// The record panel's opening, closing and the camera move with it.
#include "Game/Scripts/Screens/RecordPreview.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// The class record is built on the first call and kept in the static, so later calls return the
// same one. The names given to Method are plain strings, so renaming a C++ method here does not
// change the name it is registered under.
KestromClass* RecordPreview::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<RecordPreview>(GameImage(), "", "RecordPreview",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&RecordPreview::openAnimation>("openAnimation")
                                       .Field<&RecordPreview::carousel>("carousel")
                                       .Field<&RecordPreview::panelRect>("panelRect", kKestromFieldPrivate)
                                       .Field<&RecordPreview::cameraFraming>("cameraFraming", kKestromFieldPrivate)
                                       .Field<&RecordPreview::character>("character", kKestromFieldPrivate)
                                       .Field<&RecordPreview::closing>("closing", kKestromFieldPrivate)
                                       .Method<&RecordPreview::Start>("Start")
                                       .Method<&RecordPreview::Update>("Update")
                                       .Method<&RecordPreview::Show>("Show")
                                       .Method<&RecordPreview::Close>("Close")
                                       .Done();
    return s_Class;
}

// Brings the panel in: the camera moves by kCameraOffset, the row goes to the record that is
// selected now, and the traveller, if found, turns to idle. cameraFraming and character stay unset
// when their object or component is absent, and Close and RecordPreviewClosed::MoveNext test for
// that before using them.
void RecordPreview::Start()
{
    panelRect = ManagedCastTo<OrvixEngine::RectTransform>(get_transform());
    if (OrvixEngine::Camera* main = OrvixEngine::Camera::get_main(); OrvixEngine::Object::op_Implicit(main))
    {
        cameraFraming = main->get_gameObject()->GetComponent<CameraFraming>();
        if (OrvixEngine::Object::op_Implicit(cameraFraming))
            cameraFraming->MoveBy(kCameraOffset, kCameraMoveTime);
    }
    RecordCatalog* catalog = NotNull(RecordCatalog::get_Instance());
    // The catalogue stores the selection as an id while the row works with positions, hence the
    // lookup before Show.
    Show(catalog->IndexOf(catalog->get_SelectedId()));
    OrvixEngine::GameObject* traveller = OrvixEngine::GameObject::Find(GameText::Of(kTravellerName));
    if (OrvixEngine::Object::op_Implicit(traveller))
        if (StateMover* mover = traveller->GetComponent<StateMover>())
        {
            character = mover;
            character->EnterIdle();
        }
}

// Moves the row to the index, then plays the opening forwards. The speed is set each time because
// Close leaves the same state at -1.
void RecordPreview::Show(int32_t index)
{
    NotNull(carousel)->SelectIndex(index);
    OrvixEngine::AnimationState* state = NotNull(openAnimation)->get_Item(GameText::Of(kOpenState));
    state->set_speed(1.0f);
    // Only a stopped animation is rewound. One that is still running keeps its time, so the panel
    // goes on from where it stands instead of jumping to the start.
    if (!openAnimation->get_isPlaying())
        state->set_time(0.0f);
    openAnimation->Play();
}

// Starts the closing once. Update can ask for it frame after frame while the pointer is held
// outside, and without the flag each call would move the camera again and start another routine.
void RecordPreview::Close()
{
    if (closing)
        return;
    closing = true;
    // The opposite of the move made in Start: an offset of (0, -2) there is answered by (0, 2)
    // here, over the same time.
    if (OrvixEngine::Object::op_Implicit(cameraFraming))
        cameraFraming->MoveBy(OrvixEngine::Vector2{-kCameraOffset.x, -kCameraOffset.y}, kCameraMoveTime);
    OrvixEngine::AnimationState* state = NotNull(openAnimation)->get_Item(GameText::Of(kOpenState));
    state->set_speed(-1.0f);
    // Playing backwards has to begin at the end of the state; from time 0 there would be nothing
    // left to play. If the opening is still running, it turns round at its present time.
    if (!openAnimation->get_isPlaying())
        state->set_time(state->get_length());
    openAnimation->Play();
    auto* after = static_cast<RecordPreviewClosed*>(KestromAllocateObject(RecordPreviewClosed::ManagedClass()));
    // The routine reads preview in its first step, so it is set before the routine is handed over.
    after->preview = this;
    StartCoroutine(after);
}

// The back request is looked at first and ends the frame's work. After it comes the pointer,
// tested for being held and not for a new press, so a drag that starts on the panel and leaves it
// closes it too.
void RecordPreview::Update()
{
    KestromObject* input = NotNull(InputAccess::get_Instance());
    // Whether back was requested is asked only when the input service says that back is available.
    if (ManagedVirtualOf<&IInputService::BackAvailable>(input) && IInputService::BackRequestedOf(input))
    {
        Close();
        return;
    }
    if (!IInputService::PointerHeldOf(input))
        return;
    const OrvixEngine::Vector3 pointer = OrvixEngine::Input::get_mousePosition();
    if (!OrvixEngine::RectTransformUtility::RectangleContainsScreenPoint(
            panelRect, OrvixEngine::Vector2{pointer.x, pointer.y}, OrvixEngine::Camera::get_main()))
        Close();
}

KestromClass* RecordPreviewClosed::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordPreviewClosed>(GameImage(), "", "RecordPreviewClosed", nullptr)
            .Field<&RecordPreviewClosed::preview>("preview")
            .Field<&RecordPreviewClosed::step>("step", kKestromFieldPrivate)
            .Field<&RecordPreviewClosed::current>("current", kKestromFieldPrivate)
            .Method<&RecordPreviewClosed::MoveNext>("MoveNext")
            .Method<&RecordPreviewClosed::get_Current>("get_Current")
            .Method<&RecordPreviewClosed::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

// A two-step enumerator. The first call finds step at 0, sets a wait as current and returns true;
// the second finds 1, sends the character to its waiting state and returns false, which ends the
// routine.
bool RecordPreviewClosed::MoveNext()
{
    if (step++ == 0)
    {
        OrvixEngine::AnimationClip* clip = NotNull(preview->openAnimation)->get_clip();
        // The wait is the whole clip length, even when the closing began halfway through the
        // opening. Without a clip it is 0 seconds.
        current = OrvixEngine::WaitForSeconds::New(clip != nullptr ? clip->get_length() : 0.0f);
        return true;
    }
    current = nullptr;
    if (OrvixEngine::Object::op_Implicit(preview->character))
        preview->character->EnterWait();
    return false;
}

namespace
{
// Both classes are named here, the routine's as well, because it is allocated through its class
// record just as the panel is.
const KestromImageRegistrar s_RecordPreviewRegistrar(
    []
    {
        RecordPreview::ManagedClass();
        RecordPreviewClosed::ManagedClass();
    });
} // namespace
