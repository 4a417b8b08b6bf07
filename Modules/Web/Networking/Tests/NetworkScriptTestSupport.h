/*
 * SetUp starts the script world, swaps the managed network types into the shared core class list
 * and ends by giving the test one manager with an in-memory peer. Tests then add players, scripts
 * and further managers through the helpers, which note the game objects and managers they made so
 * that TearDown can destroy them. What a manager sends is read from its peer, and what it should
 * receive is delivered to that peer by hand. TearDown destroys game objects and managers, restores
 * the class list, stops the world and frees the log capture last, so it outlives everything that
 * may still log.
 */
#pragma once
// The network script tests' world: script behaviours on the managed runtime stand-in (the script
// life-cycle world), the managed API's network types in the core class list, the BitStream calls
// registered, and a network manager over a memory peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkScripting.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/NetworkTypes.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/NetKit/MemoryRakPeer.h"

class NetworkScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Log = new LogCapture();
        m_World.Start(&RegisterNetworkClasses);
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        // The whole list is copied before the first slot is overwritten, because
        // GetCoreScriptingClasses hands out a shared reference and TearDown assigns this copy
        // back.
        m_SavedCore = core;
        core.bitStream = OrvixEngine::BitStream::ManagedClass();
        core.networkMessageInfo = OrvixEngine::NetworkMessageInfo::ManagedClass();
        core.networkPlayer = OrvixEngine::NetworkPlayer::ManagedClass();
        core.networkViewID = OrvixEngine::NetworkViewID::ManagedClass();
        core.vector3 = OrvixEngine::Vector3::ManagedClass();
        core.quaternion = OrvixEngine::Quaternion::ManagedClass();
        RegisterNetworkingInternalCalls();
        manager = NewManager(&peer);
    }
    void TearDown() override
    {
        // Instance IDs are resolved here instead of keeping pointers, so an object that a test
        // already destroyed comes back null and is skipped. Game objects go before managers
        // because their views may have been given a manager with SetNetworkManager.
        for (int32_t instanceID : m_GameObjects)
            if (GameObject* gameObject = PPtr<GameObject>(instanceID))
                DestroyObjectImmediate(gameObject, false);
        for (NetworkManager* made : m_Managers)
            DestroyObjectImmediate(made, false);
        GetCoreScriptingClasses() = m_SavedCore;
        m_World.Stop();
        delete m_Log;
    }

    static void RegisterNetworkClasses()
    {
        RegisterInputManagerClass();
        RegisterNetworkManagerClass();
        RegisterNetworkViewClass();
    }

    NetworkManager* NewManager(NetKit::MemoryRakPeer** madePeer)
    {
        NetworkManager* made = ProduceManager<NetworkManager>();
        NetKit::MemoryRakPeer* memory = new NetKit::MemoryRakPeer();
        // The manager works on this peer from here on; the fixture hands out a plain pointer to it
        // and never deletes it.
        made->ReplacePeer(memory);
        m_Managers.push_back(made);
        *madePeer = memory;
        return made;
    }
    // A player of the manager at 10.0.0.<id>:5000, connected to its peer.
    static NetKit::SystemAddress AddPlayer(NetworkManager& to, NetKit::MemoryRakPeer& over, int32_t playerID)
    {
        ConnectedPlayer player;
        player.playerID = playerID;
        player.initIndex = to.AllocateInitIndex();
        player.address = NetKit::SystemAddress(0x0A000000u + static_cast<uint32_t>(playerID), 5000);
        NetworkTestOperations::AddPlayer(to, player);
        over.AddConnection(player.address);
        return player.address;
    }
    // An active "Player" game object with a transform and a behaviour of the script class.
    MonoBehaviour* NewScript(KestromClass* klass)
    {
        MonoBehaviour* behaviour = m_World.NewBehaviour(klass);
        m_GameObjects.push_back(behaviour->GetGameObjectPtr()->GetInstanceID());
        return behaviour;
    }
    // For game objects a test makes without NewScript, so that TearDown destroys them too.
    void Keep(GameObject* gameObject) { m_GameObjects.push_back(gameObject->GetInstanceID()); }
    bool Logged(const char* text) const { return m_Log->Contains(text); }
    const std::vector<std::string>& LoggedLines() const { return m_Log->Messages(); }

    ScriptLifecycle::ScriptLifecycleWorld m_World;
    NetworkManager* manager = nullptr;
    NetKit::MemoryRakPeer* peer = nullptr;

private:
    LogCapture* m_Log = nullptr;
    CoreScriptingClasses m_SavedCore = {};
    std::vector<NetworkManager*> m_Managers;
    std::vector<int32_t> m_GameObjects;
};
