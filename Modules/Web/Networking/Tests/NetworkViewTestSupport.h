/*
 * Adds transforms, message dispatch and views to the network fixture, and then a server whose peer
 * records what it sends. Message descriptors and the transform dispatchers are set up first, the
 * base SetUp then registers the classes, and the dispatch table is built last from the filled
 * registry. Tests create views with NewTransformView, change the observed transform, let the
 * manager send and collect the messages with TakeSent. TearDown removes game objects, then
 * managers, and only then the state of the type registry and the dispatchers.
 */
#pragma once
// The network view tests' fixtures: game objects whose views observe their transforms, listed by
// managers made over a fresh registry; a server over a memory peer with two players.
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

class NetworkViewTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        m_Descriptors = new MessageDescriptorListTestScope();
        for (MessageDescriptor* message : {&kTransformChangedMessage, &kBeforeTransformParentChangedMessage,
                                           &kTransformParentChangedMessage, &kTransformChildrenChangedMessage})
            GetMessageDescriptorList().push_back(message);
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        // The base SetUp calls RegisterMoreClasses, so the view classes are in the registry before
        // the dispatch table is initialized from it.
        NetworkTest::SetUp();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        registry->CallPostInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
    }
    void TearDown() override
    {
        // Some went through a remote destroy already.
        for (int32_t instanceID : m_GameObjects)
            if (GameObject* gameObject = PPtr<GameObject>(instanceID))
                DestroyAndFreeObject(gameObject);
        NetworkTest::TearDown();
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Descriptors;
    }
    void RegisterMoreClasses() override { NetworkTestOperations::RegisterViewClasses(); }

    // An active game object whose view (listed by `manager`) observes its transform.
    NetworkView* NewTransformView(NetworkManager* manager, const NetworkViewID& id, int32_t mode)
    {
        NetworkView* view = NetworkTestOperations::NewTransformView(manager, id, mode);
        m_GameObjects.push_back(view->GetGameObjectPtr()->GetInstanceID());
        return view;
    }
    // Valid only while the view observes a transform: the cast is unchecked, so it does not fit a
    // view that SetObserved has pointed at something else, and the observed object must not be
    // null.
    static Transform& TransformOf(NetworkView* view) { return static_cast<Transform&>(*view->GetObserved()); }

    std::vector<int32_t> m_GameObjects;
    MessageDescriptorListTestScope* m_Descriptors = nullptr;
};

// A server over a memory peer with players at init indices 0 and 1.
class NetworkViewServerTest : public NetworkViewTest
{
protected:
    void SetUp() override
    {
        NetworkViewTest::SetUp();
        server = NewManager();
        peer = new NetKit::MemoryRakPeer();
        server->ReplacePeer(peer);
        ASSERT_TRUE(NetworkTestOperations::StartServer(*server, 4, 0, ""));
        for (int32_t i = 0; i < 2; ++i)
            AddPlayer(i + 1);
    }
    void AddPlayer(int32_t playerID)
    {
        ConnectedPlayer player;
        player.playerID = playerID;
        player.initIndex = server->AllocateInitIndex();
        player.address = NetKit::SystemAddress(0x0A000001u + static_cast<uint32_t>(playerID), 5000);
        NetworkTestOperations::AddPlayer(*server, player);
        peer->AddConnection(player.address);
    }
    std::vector<NetKit::MemoryRakPeer::SentMessage> TakeSent()
    {
        std::vector<NetKit::MemoryRakPeer::SentMessage> result;
        // Swapping empties the peer's record, so each call returns just what was sent since the
        // previous one.
        result.swap(peer->sent);
        return result;
    }

    NetworkManager* server = nullptr;
    NetKit::MemoryRakPeer* peer = nullptr;
};
