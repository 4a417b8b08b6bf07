#pragma once
// The cloud tests' helpers: a fresh data folder, a settable wall clock, and a wait that runs the
// main thread's share (web completions, the sessions' frame step) while the worker runs.
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Modules/Web/Cloud/DataBlock.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

// A documents folder of the test's own, removed afterwards.
class TemporaryDataFolders : public DataFolderProvider
{
public:
    TemporaryDataFolders()
    {
        char pattern[] = "/tmp/cloud-tests-XXXXXX";
        m_Root = mkdtemp(pattern);
        m_Previous = SetDataFolderProvider(this);
    }
    ~TemporaryDataFolders() override
    {
        SetDataFolderProvider(m_Previous);
        DeletePathIfExists(core::string(m_Root.c_str()), true);
    }
    core::string GetDocumentsFolder() override { return core::string((m_Root + "/Documents").c_str()); }
    core::string GetCachesFolder() override { return core::string((m_Root + "/Caches").c_str()); }
    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
    DataFolderProvider* m_Previous;
};

// Installs a wall clock the test sets.
class ManualWallClock
{
public:
    explicit ManualWallClock(uint32_t seconds)
    {
        s_Now = seconds;
        OrvixEngine::CloudWebService::SetCloudWallClockSourceForTests(&Read);
    }
    ~ManualWallClock() { OrvixEngine::CloudWebService::SetCloudWallClockSourceForTests(nullptr); }
    void Set(uint32_t seconds) { s_Now = seconds; }

private:
    static uint32_t Read() { return s_Now; }
    static inline uint32_t s_Now = 0;
};

// Runs main-thread jobs and the manager's frame step until the condition holds; false on time-out.
inline bool PumpUntil(const std::function<bool()>& condition, double seconds = 10.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        if (GetBackgroundJobQueue() != nullptr)
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        if (OrvixEngine::CloudWebService::CloudWebServicesManager* manager =
                OrvixEngine::CloudWebService::GetCloudWebServicesManager())
            manager->Update();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The sessions' manager in its table slot for the test's lifetime.
class ScopedCloudServicesManager
{
public:
    ScopedCloudServicesManager()
    {
        RegisterManagerClasses(&RegisterCloudWebServicesManagerClass);
        m_Manager = ProduceManager<OrvixEngine::CloudWebService::CloudWebServicesManager>();
        SetManagerInTable(kCloudWebServicesManagerSlot, m_Manager);
    }
    ~ScopedCloudServicesManager()
    {
        SetManagerInTable(kCloudWebServicesManagerSlot, nullptr);
        DestroyAndFreeObject(m_Manager);
    }

private:
    ObjectRegistryTestScope m_Registry;
    OrvixEngine::CloudWebService::CloudWebServicesManager* m_Manager;
};
