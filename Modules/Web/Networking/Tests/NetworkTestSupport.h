/*
 * Managers and master-server interfaces made here report through static sink functions into static
 * lists, and log lines go to a list in the fixture, so a test acts on a manager and then asks the
 * query helpers what came out. SetUp empties the lists and installs the log hooks before it
 * registers the classes, and managers can be produced only after that. Derived fixtures add
 * classes by overriding RegisterMoreClasses. TearDown destroys the objects first and unhooks the
 * log afterwards.
 */
#pragma once
// The network tests' fixture: managers produced over a fresh registry, their script messages
// recorded with the manager that sent them, and the log kept off the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

// The manager pointer serves only as an identity to compare: records stay in the static list until
// the next SetUp, after the manager itself has been destroyed.
struct RecordedMessage
{
    const NetworkManager* manager;
    std::string name;
    int32_t value;
};

class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Messages.clear();
        m_Logged.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Swallow);
        GetLogHandlerCallbacks().Register(nullptr, &NetworkTest::Record, this);
        s_MasterMessages.clear();
        // The lambda calls the virtual from SetUp, when the object is fully constructed, so the
        // most derived override runs; from a constructor it would not.
        RegisterManagerClasses(&RegisterNetworkManagerClass, &RegisterMasterServerInterfaceClass,
                               &RegisterInputManagerClass, [this] { RegisterMoreClasses(); });
    }
    void TearDown() override
    {
        // Masters go first because NewMaster may have given them a pointer to a manager, which has
        // to outlive them.
        for (MasterServerInterface* master : m_Masters)
            DestroyAndFreeObject(master);
        for (NetworkManager* manager : m_Managers)
            DestroyAndFreeObject(manager);
        // The function and user pointer repeat those of the registration, so that this handler is
        // the one removed before the fixture is gone.
        GetLogHandlerCallbacks().Unregister(&NetworkTest::Record, this);
        SetConsoleHook(m_PreviousHook);
    }

    // Fixtures that need more classes (game objects, views) register them here.
    virtual void RegisterMoreClasses() {}

    NetworkManager* NewManager()
    {
        NetworkManager* manager = ProduceManager<NetworkManager>();
        manager->SetMessageSink(&Sink);
        m_Managers.push_back(manager);
        return manager;
    }
    // A master-server interface registering through `network` (when given).
    MasterServerInterface* NewMaster(NetworkManager* network)
    {
        MasterServerInterface* master = ProduceManager<MasterServerInterface>();
        master->SetMessageSink(&MasterSink);
        master->SetNetworkManager(network);
        // The link is made in both directions; with null the master is left without a manager.
        if (network != nullptr)
            network->SetMasterServerInterface(master);
        m_Masters.push_back(master);
        return master;
    }
    static bool HasMasterMessage(const MasterServerInterface* master, const char* name, int32_t value)
    {
        for (const RecordedMasterMessage& m : s_MasterMessages)
            if (m.master == master && m.name == name && m.value == value)
                return true;
        return false;
    }
    static std::vector<RecordedMessage> MessagesOf(const NetworkManager* manager)
    {
        std::vector<RecordedMessage> result;
        for (const RecordedMessage& m : s_Messages)
            if (m.manager == manager)
                result.push_back(m);
        return result;
    }
    static bool HasMessage(const NetworkManager* manager, const char* name, int32_t value)
    {
        for (const RecordedMessage& m : s_Messages)
            if (m.manager == manager && m.name == name && m.value == value)
                return true;
        return false;
    }
    // Matches a whole line exactly, including a trailing newline, so a fragment of a message is
    // not found.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : m_Logged)
            if (line == text)
                return true;
        return false;
    }

    static inline std::vector<RecordedMessage> s_Messages;
    struct RecordedMasterMessage
    {
        const MasterServerInterface* master;
        std::string name;
        int32_t value;
    };
    static inline std::vector<RecordedMasterMessage> s_MasterMessages;
    std::vector<std::string> m_Logged;

private:
    static void Sink(NetworkManager& manager, const MessageDescriptor& message, int32_t value)
    {
        s_Messages.push_back({&manager, message.messageName, value});
    }
    static void MasterSink(MasterServerInterface& master, const MessageDescriptor& message, int32_t value)
    {
        s_MasterMessages.push_back({&master, message.messageName, value});
    }
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<NetworkTest*>(self)->m_Logged.push_back(record.message);
    }
    static bool Swallow(int, const char*, va_list) { return false; }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole
    // life of the objects made in between.
    ObjectRegistryTestScope m_Scope;
    std::vector<NetworkManager*> m_Managers;
    std::vector<MasterServerInterface*> m_Masters;
    ConsoleHookFunc m_PreviousHook = nullptr;
};
