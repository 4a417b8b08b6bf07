/*
 * Prepare makes sure the action has a popup prefab and Execute clones it and shows the clone for
 * the set time. An action without its own prefab borrows the one held by a template asset of the
 * same type, so for such an action Prepare has to run before Execute.
 */
#include "Game/Scripts/Actions/TimedPopupAction.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Screens/TimedPopup.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* TimedPopupAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(
            ManagedClassDefinition<TimedPopupAction>(GameImage(), "", "TimedPopupAction", ManagedClassOf<ActionAsset>())
                .Field<&TimedPopupAction::showTime>("showTime")
                .Field<&TimedPopupAction::popupPrefab>("popupPrefab"))
            .Done();
    return s_Class;
}

void TimedPopupAction::Prepare(EventArgs*, KestromObject*)
{
    if (OrvixEngine::Object::op_Implicit(popupPrefab))
        return;
    // A missing template, or an asset of another type, is caught by the null check on the next
    // line.
    auto* loaded = ManagedAs<TimedPopupAction>(Resources::Load(GameText::Of(kTemplate)));
    // The borrowed prefab is stored in the action, so later calls return at the test above without
    // loading again.
    popupPrefab = NotNull(loaded)->popupPrefab;
}

void TimedPopupAction::Execute(EventArgs*, KestromObject*)
{
    GameObject* popup = OrvixEngine::Object::CloneObject(popupPrefab);
    if (!OrvixEngine::Object::op_Implicit(popup))
        return;
    // The prefab must carry a TimedPopup on its root object, because the lookup is made on the
    // clone itself.
    NotNull(popup->GetComponent<TimedPopup>())->Show(showTime);
}

namespace
{
const KestromImageRegistrar s_TimedPopupActionRegistrar([]
                                                        { RegisterDataClass<TimedPopupAction>("TimedPopupAction"); });
} // namespace
