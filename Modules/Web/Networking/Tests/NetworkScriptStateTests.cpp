// A script's own state: a view observing a behaviour with OnSerializeNetworkView packs what the
// script writes through its BitStream on the sender and hands the same calls the bits on the
// receiver; the stream is dead once the call is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Web/Networking/Tests/NetworkScriptTestSupport.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromThunks.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
std::vector<std::string> s_Serialized;
OrvixEngine::BitStream* s_KeptStream = nullptr;

// The script: its health and aim go over the network; each call notes its direction and info.
void SerializeMover(KestromObject* self, OrvixEngine::BitStream* stream, OrvixEngine::NetworkMessageInfo info)
{
    int32_t& health = ScriptLifecycle::ManagedFieldOf<int32_t>(self, "health");
    OrvixEngine::Vector3& aim = ScriptLifecycle::ManagedFieldOf<OrvixEngine::Vector3>(self, "aim");
    stream->Serialize(&health);
    stream->Serialize(&aim, 0.01f);
    s_KeptStream = stream;
    s_Serialized.push_back(std::string(stream->get_isReading() ? "read" : "write") + " " +
                           std::to_string(info.m_TimeStamp) + " " + std::to_string(info.m_Sender.index) + " " +
                           std::to_string(info.m_ViewID.m_ID));
}

void SerializeJammed(KestromObject*, OrvixEngine::BitStream* stream)
{
    int32_t written = 1;
    stream->Serialize(&written);
    KestromThrowCorlib("System.InvalidOperationException", "jammed");
}

// A script that throws halfway through its packing (the one-parameter form).
KestromClass* JammerClass()
{
    static KestromClass* s_Class = nullptr;
    if (s_Class == nullptr)
    {
        s_Class = KestromDefineClass(KestromDefineImage("Assembly-NetworkStateTests.dll"), "Game", "Jammer",
                                     ScriptLifecycle::Classes().monoBehaviour);
        KestromAddMethod(s_Class, "OnSerializeNetworkView", &KestromCorlib().voidClass->type,
                         {&OrvixEngine::BitStream::ManagedClass()->type}, 0, KestromInstanceThunk<&SerializeJammed>);
    }
    return s_Class;
}

KestromClass* MoverClass()
{
    static KestromClass* s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* image = KestromDefineImage("Assembly-NetworkStateTests.dll");
    s_Class = KestromDefineClass(image, "Game", "Mover", ScriptLifecycle::Classes().monoBehaviour);
    KestromAddField(s_Class, "health", &corlib.int32Class->type);
    KestromAddField(s_Class, "aim", &OrvixEngine::Vector3::ManagedClass()->type);
    KestromAddMethod(
        s_Class, "OnSerializeNetworkView", &corlib.voidClass->type,
        {&OrvixEngine::BitStream::ManagedClass()->type, &OrvixEngine::NetworkMessageInfo::ManagedClass()->type}, 0,
        KestromInstanceThunk<&SerializeMover>);
    return s_Class;
}

class NetworkScriptStateTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        NetworkScriptTest::SetUp();
        s_Serialized.clear();
        s_KeptStream = nullptr;
    }
    // A view of the manager observing a new behaviour of the script class (a Mover by default).
    NetworkView* NewMoverView(NetworkManager& owner, MonoBehaviour*& mover, KestromClass* klass = MoverClass())
    {
        mover = NewScript(klass);
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::GetClassTypeRecord(),
                                                                      NetworkView::GetClassTypeRecord(), 0,
                                                                      kMemBaseObject, kCreateObjectDefault));
        view->SetNetworkManager(&owner);
        view->SetViewID(NetworkViewID::AllocatedID(5));
        view->SetObserved(mover);
        view->SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
        mover->GetGameObjectPtr()->AddComponentInternal(view);
        return view;
    }
    static int32_t& Health(MonoBehaviour* mover)
    {
        return ScriptLifecycle::ManagedFieldOf<int32_t>(mover->GetInstance(), "health");
    }
    static OrvixEngine::Vector3& Aim(MonoBehaviour* mover)
    {
        return ScriptLifecycle::ManagedFieldOf<OrvixEngine::Vector3>(mover->GetInstance(), "aim");
    }
};

TEST_F(NetworkScriptStateTest, WhatTheScriptWritesOnTheServerIsWhatItReadsOnTheClient)
{
    ASSERT_TRUE(NetworkTestOperations::StartServer(*manager, 4, 0, ""));
    AddPlayer(*manager, *peer, 1);
    MonoBehaviour* sender = nullptr;
    NetworkView* sent = NewMoverView(*manager, sender);
    Health(sender) = 42;
    Aim(sender) = {1.0f, -2.0f, 0.5f};
    manager->SendState(*sent, peer->GetInternalID(), true);
    ASSERT_EQ(peer->sent.size(), 1u);
    const std::vector<uint8_t> message = peer->sent[0].data;
    // Written with no sender and no time stamp known.
    EXPECT_EQ(s_Serialized, std::vector<std::string>{"write -1.000000 -1 5"});

    MemoryRakPeer* clientPeer = nullptr;
    NetworkManager* client = NewManager(&clientPeer);
    ASSERT_TRUE(NetworkTestOperations::StartClientPeer(*client));
    NetworkTestOperations::SetPeerType(*client, kClient);
    const SystemAddress server(0x0A000064u, 6000);
    NetworkTestOperations::SetServerAddress(*client, server);
    ConnectedPlayer serverPlayer;
    serverPlayer.playerID = 0;
    serverPlayer.address = server;
    NetworkTestOperations::AddPlayer(*client, serverPlayer);
    MonoBehaviour* receiver = nullptr;
    NewMoverView(*client, receiver);

    s_Serialized.clear();
    clientPeer->Deliver(server, message.data(), static_cast<uint32_t>(message.size()));
    client->NetworkUpdate();
    EXPECT_EQ(Health(receiver), 42);
    EXPECT_EQ(Aim(receiver).y, -2.0f);
    ASSERT_EQ(s_Serialized.size(), 1u);
    EXPECT_EQ(s_Serialized[0].rfind("read ", 0), 0u);
    EXPECT_NE(s_Serialized[0].find(" 0 5"), std::string::npos) << s_Serialized[0];

    // Unchanged within the script's own maximum difference: nothing goes out in delta mode.
    peer->sent.clear();
    Aim(sender).x += 0.005f;
    manager->SendState(*sent, peer->GetInternalID(), true);
    EXPECT_TRUE(peer->sent.empty());

    // A stream kept past its call no longer reaches the packer.
    ASSERT_NE(s_KeptStream, nullptr);
    EXPECT_EQ(CatchRaised([] { s_KeptStream->get_isReading(); }).className, "NullReferenceException");
}

TEST_F(NetworkScriptStateTest, AScriptThatThrowsWhilePackingSendsNothing)
{
    ASSERT_TRUE(NetworkTestOperations::StartServer(*manager, 4, 0, ""));
    AddPlayer(*manager, *peer, 1);
    MonoBehaviour* jammer = nullptr;
    NetworkView* view = NewMoverView(*manager, jammer, JammerClass());
    // Half a state would reach the players as a whole one.
    manager->SendState(*view, peer->GetInternalID(), true);
    EXPECT_TRUE(peer->sent.empty());
}
} // namespace
