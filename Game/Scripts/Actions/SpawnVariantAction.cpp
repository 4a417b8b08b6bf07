/*
 * Execute clones one of two prefabs, chosen by a flag, and for the first one can also set
 * localization keys on two captions below the clone. Captions are found by object name at any
 * depth, and each is handled on its own, so one missing caption does not keep the other from being
 * set.
 */
#include "Game/Scripts/Actions/SpawnVariantAction.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// A caption that is missing, or has no localized label, is left as it is.
void SetSpawnedCaption(OrvixEngine::GameObject* spawned, const char* name, const char* key)
{
    // The search starts at the clone's own transform, so captions of other spawned copies are not
    // touched.
    OrvixEngine::Transform* caption = TransformUtil::FindDeep(spawned->get_transform(), GameText::Of(name));
    if (!OrvixEngine::Object::op_Implicit(caption))
        return;
    auto* label = caption->get_gameObject()->GetComponent<LocalizedLabel>();
    // The label gets a key, not finished text.
    if (OrvixEngine::Object::op_Implicit(label))
        label->SetKey(GameText::Of(key));
}
} // namespace

KestromClass* SpawnVariantAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<SpawnVariantAction>(GameImage(), "", "SpawnVariantAction",
                                                                    ManagedClassOf<ActionAsset>())
                             .Field<&SpawnVariantAction::prefabA>("prefabA")
                             .Field<&SpawnVariantAction::prefabB>("prefabB")
                             .Field<&SpawnVariantAction::captions>("captions")
                             .Field<&SpawnVariantAction::useB>("useB"))
            .Done();
    return s_Class;
}

void SpawnVariantAction::Execute(EventArgs*, KestromObject*)
{
    // The second prefab is spawned as authored: the captions flag has no effect on this branch.
    if (useB)
    {
        OrvixEngine::Object::CloneObject(prefabB);
        return;
    }
    OrvixEngine::GameObject* spawned = OrvixEngine::Object::CloneObject(prefabA);
    // The clone is tested before its transform is used, so a prefab that yields no object ends the
    // action here.
    if (!captions || !OrvixEngine::Object::op_Implicit(spawned))
        return;
    SetSpawnedCaption(spawned, kFirstCaption, kFirstKey);
    SetSpawnedCaption(spawned, kSecondCaption, kSecondKey);
}

namespace
{
const KestromImageRegistrar
    s_SpawnVariantActionRegistrar([] { RegisterDataClass<SpawnVariantAction>("SpawnVariantAction"); });
} // namespace
