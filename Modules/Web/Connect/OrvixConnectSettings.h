#pragma once
// The project-wide record of the online-service switches, loaded from "globalgamemanagers": the
// connect switches and test overrides, and one sub-record per service.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class OrvixConnectSettings;

class BaseConnectSettings
{
public:
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(OrvixConnectSettings* owner) { m_Owner = owner; }
    virtual void Reset() {}
    virtual void OnOwnerDestroy() {}

    OrvixConnectSettings* GetOwner() const { return m_Owner; }

protected:
    OrvixConnectSettings* m_Owner = nullptr;
};

struct CrashReportingSettings : BaseConnectSettings
{
    core::string m_EventUrl;
    core::string m_NativeEventUrl;
    bool m_Enabled = false;

    // The URLs are project data and survive a reset.
    void Reset() override { m_Enabled = false; }
    static const char* GetTypeString() { return "CrashReportingSettings"; }
    template <class V> void Transfer(V& transfer);
};

struct OrvixPurchasingSettings : BaseConnectSettings
{
    bool m_Enabled = false;
    bool m_TestMode = false;

    void Reset() override { m_Enabled = m_TestMode = false; }
    static const char* GetTypeString() { return "OrvixPurchasingSettings"; }
    template <class V> void Transfer(V& transfer);
};

struct OrvixAnalyticsSettings : BaseConnectSettings
{
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;

    void Reset() override;
    static const char* GetTypeString() { return "OrvixAnalyticsSettings"; }
    template <class V> void Transfer(V& transfer);
};

struct OrvixAdsSettings : BaseConnectSettings
{
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;

    void Reset() override;
    static const char* GetTypeString() { return "OrvixAdsSettings"; }
    template <class V> void Transfer(V& transfer);
};

struct PerformanceReportingSettings : BaseConnectSettings
{
    bool m_Enabled = false;

    void Reset() override { m_Enabled = false; }
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    template <class V> void Transfer(V& transfer);
};

class OrvixConnectSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(OrvixConnectSettings)
public:
    OrvixConnectSettings(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    // The switches and each sub-record to their defaults; test and crash-reporting URLs stay.
    void SetDefaultValues() override { Reset(); }
    void Reset();

    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    int32_t m_TestInitMode = 0;
    CrashReportingSettings m_CrashReportingSettings;
    OrvixPurchasingSettings m_OrvixPurchasingSettings;
    OrvixAnalyticsSettings m_OrvixAnalyticsSettings;
    OrvixAdsSettings m_OrvixAdsSettings;
    PerformanceReportingSettings m_PerformanceReportingSettings;

    // In construction order: crash reporting, purchasing, analytics, ads, performance reporting.
    const dynamic_array<BaseConnectSettings*>& GetSubRecords() const { return m_SubRecords; }

protected:
    ~OrvixConnectSettings() override;

private:
    dynamic_array<BaseConnectSettings*> m_SubRecords;
};

// The settings of the table's slot, null while none is loaded.
OrvixConnectSettings* GetOrvixConnectSettings();
// Null while no settings are loaded.
CrashReportingSettings* GetCrashReportingSettings();
OrvixAdsSettings* GetAdsSettings();

void RegisterOrvixConnectSettingsClass();
