/*
 * Starts a value tween on the main camera's object that drives the zoom of the CameraFraming found
 * there. Execute reads the current zoom once, passes it with the target, duration and easing, and
 * keeps no hold on the tween afterwards. Construct supplies the default easing for a new asset.
 */
#include "Game/Scripts/Actions/CameraZoomAction.h"

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Actions/TweenEffects.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* CameraZoomAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(
            ManagedClassDefinition<CameraZoomAction>(GameImage(), "", "CameraZoomAction", ManagedClassOf<ActionAsset>())
                .Field<&CameraZoomAction::duration>("duration")
                .Field<&CameraZoomAction::targetZoom>("targetZoom")
                .Field<&CameraZoomAction::ease>("ease")
                .Method<&CameraZoomAction::Construct>(".ctor"))
            .Done();
    return s_Class;
}

void CameraZoomAction::Construct()
{
    ScriptableObject::Construct();
    ease = GameText::Of(kDefaultEffectEasing);
}

void CameraZoomAction::Execute(EventArgs*, KestromObject*)
{
    Camera* main = Camera::get_main();
    // Without a main camera, or without a CameraFraming on its object, the action quietly does
    // nothing.
    if (!OrvixEngine::Object::op_Implicit(main))
        return;
    CameraFraming* framing = main->get_gameObject()->GetComponent<CameraFraming>();
    if (!OrvixEngine::Object::op_Implicit(framing))
        return;
    // Must precede the hash, which reads ease again.
    EffectEasingOrDefault(ease);
    // The start value is fixed here: with the framing at 5 and a targetZoom of 3, the tween runs
    // from 5 to 3. The setter is passed as text, so renaming the framing's method means changing
    // kZoomSetter too. The tween is started on the same object that carries the framing.
    TweenEngine::StartTypedTween(main->get_gameObject(),
                                 TweenHash(TweenKeys::kDuration, duration, TweenKeys::kCurve, ManagedStringObject(ease),
                                           TweenKeys::kStart, framing->get_Zoom(), TweenKeys::kEnd, targetZoom,
                                           TweenKeys::kUpdateMessage, kZoomSetter));
}

namespace
{
const KestromImageRegistrar s_CameraZoomActionRegistrar([]
                                                        { RegisterDataClass<CameraZoomAction>("CameraZoomAction"); });
} // namespace
