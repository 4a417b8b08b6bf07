#pragma once
// Tests: what the absent script-facing operations would do with a network manager (start a server,
// use a proxy, begin an internal connect), through the fields they would use.
#include <cstdint>
#include <string>

#include "Modules/Web/Networking/ConnectionTester.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

class NetworkTestOperations
{
public:
    // The peer listens on `port` (0: any) as server with player ID 0 and every sending group.
    static bool StartServer(NetworkManager& manager, uint16_t connections, uint16_t port, const std::string& password)
    {
        manager.m_MaximumConnections = connections;
        if (!manager.m_Peer->Startup(connections, 1, port))
            return false;
        manager.m_Peer->SetIncomingPassword(password.data(), static_cast<int32_t>(password.size()));
        manager.m_PeerType = kServer;
        manager.m_PlayerID = 0;
        manager.m_LastPlayerID = 0;
        manager.m_SendingGroups = 0xFFFFFFFFu;
        return true;
    }
    // A client's peer before ConnectAsClient.
    static bool StartClientPeer(NetworkManager& manager) { return manager.m_Peer->Startup(2, 1, 0); }
    static void UseProxy(NetworkManager& manager, const NetKit::SystemAddress& proxy, const std::string& password)
    {
        manager.m_UseProxy = true;
        manager.m_ProxyAddress = proxy;
        manager.m_ProxyPassword = password;
    }
    static void BeginInternalConnect(NetworkManager& manager, double now, const std::string& password)
    {
        manager.m_InternalConnectPending = true;
        manager.m_InternalConnectStart = now;
        manager.m_ServerPassword = password;
    }
    // A server registers with the facilitator; a client reaches `target` through it.
    static bool ServeThroughFacilitator(NetworkManager& manager, const NetKit::SystemAddress& facilitator)
    {
        manager.m_FacilitatorAddress = facilitator;
        manager.m_NatPunchthroughEnabled = true;
        manager.m_Peer->AttachPlugin(&manager.m_NatPunchthrough);
        return manager.m_Peer->Connect(facilitator.ToString(false).c_str(), facilitator.port, nullptr, 0);
    }
    static bool ConnectThroughFacilitator(NetworkManager& manager, const NetKit::SystemAddress& facilitator,
                                          NetKit::NetGUID target, const std::string& password)
    {
        manager.m_FacilitatorAddress = facilitator;
        manager.m_NatTarget = target;
        manager.m_ServerPassword = password;
        manager.m_NatPunchthroughEnabled = true;
        manager.m_Peer->AttachPlugin(&manager.m_NatPunchthrough);
        return manager.m_Peer->Connect(facilitator.ToString(false).c_str(), facilitator.port, nullptr, 0);
    }
    static void SetServerAddress(NetworkManager& manager, const NetKit::SystemAddress& address)
    {
        manager.m_ServerAddress = address;
    }
    static void AddPlayer(NetworkManager& manager, const ConnectedPlayer& player)
    {
        manager.m_Players.push_back(player);
    }
    static void SetPeerType(NetworkManager& manager, int32_t type) { manager.m_PeerType = type; }
    static void SetPlayerReceiveGroups(NetworkManager& manager, int32_t playerID, uint32_t groups)
    {
        for (ConnectedPlayer& player : manager.m_Players)
            if (player.playerID == playerID)
                player.receiveGroups = groups;
    }
    // The classes a game object with a view observing its transform needs.
    static void RegisterViewClasses()
    {
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterBehaviourClass();
        RegisterNetworkViewClass();
    }
    // An active game object whose view (listed by `manager`) observes its transform.
    static NetworkView* NewTransformView(NetworkManager* manager, const NetworkViewID& id, int32_t mode)
    {
        GameObject* gameObject = NewObject<GameObject>();
        Transform* transform = NewObject<Transform>();
        gameObject->AddComponentInternal(transform);
        NetworkView* view = NewObject<NetworkView>();
        view->SetNetworkManager(manager);
        view->SetViewID(id);
        view->SetObserved(transform);
        view->SetStateSynchronization(mode);
        gameObject->AddComponentInternal(view);
        gameObject->Activate();
        return view;
    }
    template <class T> static T* NewObject()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    // What loading "m_AssetToPrefab" with one more entry does.
    static void ListPrefab(NetworkManager& manager, const GUID& asset, GameObject* prefab)
    {
        manager.m_AssetToPrefab[asset] = PPtr<GameObject>(prefab);
        manager.AwakeAfterLoad(0);
    }
    // A connection test of `kind` against the tester at `tester` over `peer` (taken): the peer is
    // started and connected to the tester.
    static bool BeginConnectionTest(NetworkManager& manager, NetKit::RakPeerInterface* peer,
                                    const NetKit::SystemAddress& tester, int32_t kind, double now)
    {
        delete manager.m_ConnectionTester;
        manager.m_ConnectionTesterAddress = tester;
        manager.m_ConnectionTester = new ConnectionTesterClient(manager, peer, tester, kind, now);
        return peer->Startup(1, 1, 0) && peer->Connect(tester.ToString(false).c_str(), tester.port, nullptr, 0);
    }
    // Queues a ping; the queue holds its own reference.
    static void QueuePing(NetworkManager& manager, PingTime* request)
    {
        request->Retain();
        manager.m_PingQueue.push_back(request);
    }
};
