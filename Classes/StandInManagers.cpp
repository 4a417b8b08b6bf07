// Registration and (empty) serialized form of the placeholder quality settings manager.
#include "Classes/StandInManagers.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo QualitySettings::s_TypeRecord;

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void RegisterStandInSettingsClasses()
{
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->RegisterType(MakeClassRegistrationDesc(
        QualitySettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "QualitySettings", "",
        kClassIDQualitySettings, sizeof(QualitySettings), &ProduceObjectOfClass<QualitySettings>, false, true));
}

static ClassRegistrar s_StandInSettingsRegistrar(&RegisterStandInSettingsClasses);
