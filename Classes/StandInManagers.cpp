// Registration and (empty) serialized forms of the placeholder settings managers.
#include "Classes/StandInManagers.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo GraphicsSettings::s_TypeRecord;
ObjectTypeInfo QualitySettings::s_TypeRecord;

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void RegisterStandInSettingsClasses()
{
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->RegisterType(MakeClassRegistrationDesc(
        GraphicsSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "GraphicsSettings", "",
        kClassIDGraphicsSettings, sizeof(GraphicsSettings), &ProduceObjectOfClass<GraphicsSettings>, false, true));
    registry->RegisterType(MakeClassRegistrationDesc(
        QualitySettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "QualitySettings", "",
        kClassIDQualitySettings, sizeof(QualitySettings), &ProduceObjectOfClass<QualitySettings>, false, true));
}

static ClassRegistrar s_StandInSettingsRegistrar(&RegisterStandInSettingsClasses);
