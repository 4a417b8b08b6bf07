// The connect settings' serialized form, reset and registration.
#include "Modules/Web/Connect/OrvixConnectSettings.h"

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

ObjectTypeInfo OrvixConnectSettings::s_TypeRecord;

void OrvixAnalyticsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

void OrvixAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_GameId.clear();
}

template <class V> void CrashReportingSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_EventUrl, "m_EventUrl");
    transfer.Transfer(m_NativeEventUrl, "m_NativeEventUrl");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

template <class V> void OrvixPurchasingSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
}

template <class V> void OrvixAnalyticsSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Align();
}

template <class V> void OrvixAdsSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_GameId, "m_GameId");
    transfer.Align();
}

template <class V> void PerformanceReportingSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(CrashReportingSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(OrvixPurchasingSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(OrvixAnalyticsSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(OrvixAdsSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(PerformanceReportingSettings)

OrvixConnectSettings::OrvixConnectSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SubRecords(label)
{
    BaseConnectSettings* records[] = {&m_CrashReportingSettings, &m_OrvixPurchasingSettings, &m_OrvixAnalyticsSettings,
                                      &m_OrvixAdsSettings, &m_PerformanceReportingSettings};
    for (BaseConnectSettings* record : records)
    {
        m_SubRecords.push_back(record);
        record->SetOwner(this);
    }
}

OrvixConnectSettings::~OrvixConnectSettings()
{
    for (BaseConnectSettings* record : m_SubRecords)
        record->OnOwnerDestroy();
}

void OrvixConnectSettings::Reset()
{
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* record : m_SubRecords)
        record->Reset();
}

template <class TransferFunction> void OrvixConnectSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Transfer(m_TestInitMode, "m_TestInitMode");
    transfer.Align();
    // Each sub-record is stored under its type name.
    transfer.Transfer(m_CrashReportingSettings, "CrashReportingSettings");
    transfer.Transfer(m_OrvixPurchasingSettings, "OrvixPurchasingSettings");
    transfer.Transfer(m_OrvixAnalyticsSettings, "OrvixAnalyticsSettings");
    transfer.Transfer(m_OrvixAdsSettings, "OrvixAdsSettings");
    transfer.Transfer(m_PerformanceReportingSettings, "PerformanceReportingSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(OrvixConnectSettings)

OrvixConnectSettings* GetOrvixConnectSettings()
{
    return static_cast<OrvixConnectSettings*>(GetManagerFromTable(kConnectSettingsSlot));
}

CrashReportingSettings* GetCrashReportingSettings()
{
    OrvixConnectSettings* settings = GetOrvixConnectSettings();
    return settings != nullptr ? &settings->m_CrashReportingSettings : nullptr;
}

OrvixAdsSettings* GetAdsSettings()
{
    OrvixConnectSettings* settings = GetOrvixConnectSettings();
    return settings != nullptr ? &settings->m_OrvixAdsSettings : nullptr;
}

void RegisterOrvixConnectSettingsClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        OrvixConnectSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "OrvixConnectSettings", "",
        kClassIDOrvixConnectSettings, sizeof(OrvixConnectSettings), &ProduceObjectOfClass<OrvixConnectSettings>, false,
        true));
}

static ClassRegistrar s_OrvixConnectSettingsRegistrar(&RegisterOrvixConnectSettingsClass);
