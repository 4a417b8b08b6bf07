// The connection tester against the tester stand-in on loopback and over a peer fed from memory
// with the clock in the test's hand, and the ping: its echo request, its failures, and a ping of
// 127.0.0.1 where this machine lets unprivileged programs open ICMP sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Modules/Web/Networking/ConnectionTester.h"
#include "Modules/Web/Networking/TestSupport/ConnectionTesterStandIn.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "StandIns/NetKit/MemoryRakPeer.h"
#include "StandIns/NetKit/PacketIdentifiers.h"

using namespace NetKit;

namespace
{
class ConnectionTesterLoopbackTest : public NetworkTest
{
protected:
    // Runs one test of `kind` against a stand-in answering `natType` / `reachable`; the status.
    int32_t RunTest(int32_t kind, uint8_t natType, bool reachable)
    {
        ConnectionTesterStandIn tester(natType, reachable);
        NetworkManager* manager = NewManager();
        manager->GetPeer()->SetTimeoutTime(400);
        EXPECT_TRUE(NetworkTestOperations::StartServer(*manager, 4, 0, ""));
        EXPECT_TRUE(NetworkTestOperations::BeginConnectionTest(*manager, CreateRakPeer(), tester.GetAddress(), kind,
                                                               GetElapsedTimeSinceStart()));
        // A limit against hanging only. If it runs out, the check that the kind is 0 fails below.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end && manager->GetConnectionTester()->GetKind() != 0)
        {
            manager->NetworkUpdate();
            tester.Step();
            NetSleep(1);
        }
        // One more pass after the test has ended, before the state it leaves behind is checked.
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetConnectionTester()->GetKind(), 0);
        // A finished test must have shut its own peer down, yet its result must still be readable
        // from the manager.
        EXPECT_FALSE(manager->GetConnectionTester()->GetPeer()->IsActive());
        return manager->GetConnectionTestResult();
    }
};

TEST_F(ConnectionTesterLoopbackTest, NatTypesAndReachabilityBecomeOneStatus)
{
    // Kind 1 turns the NAT type into a status, and types 5 and 200, past the last known one, give
    // -2. Kind 2 depends on `reachable` alone. Status 2 comes from both kinds: no NAT, or a port
    // that could be reached.
    struct Case
    {
        int32_t kind;
        uint8_t natType;
        bool reachable;
        int32_t status;
    } cases[] = {
        {1, NAT_TYPE_NONE, false, 2},
        {1, NAT_TYPE_FULL_CONE, false, 7},
        {1, NAT_TYPE_ADDRESS_RESTRICTED, false, 8},
        {1, NAT_TYPE_PORT_RESTRICTED, false, 5},
        {1, NAT_TYPE_SYMMETRIC, false, 6},
        {1, 5, false, -2},
        {1, 200, false, -2},
        {2, 0, false, 3},
        {2, 0, true, 2},
    };
    for (const Case& c : cases)
    {
        // Otherwise a message logged by an earlier case would satisfy the check on this one.
        m_Logged.clear();
        EXPECT_EQ(RunTest(c.kind, c.natType, c.reachable), c.status)
            << "kind " << c.kind << " type " << int(c.natType) << " reachable " << c.reachable;
        // Comparing for equality also proves that the message is absent for valid types and for
        // kind 2.
        EXPECT_EQ(Logged("Connection Tester returned invalid NAT type."), c.kind == 1 && c.natType >= 5);
    }
}

double s_Now = 0.0;
double Now()
{
    return s_Now;
}

TEST_F(NetworkTest, AConnectionTestWithoutAnAnswerEndsAfterAMinute)
{
    // The time source is shared by the whole program, so the earlier one is kept and put back at
    // the end for the tests that follow.
    const ElapsedTimeSource previous = SetElapsedTimeSource(&Now);
    s_Now = 100.0;
    NetworkManager* manager = NewManager();
    manager->ReplacePeer(new MemoryRakPeer());
    MemoryRakPeer* testerPeer = new MemoryRakPeer();
    const SystemAddress tester(0x0A000003u, 10737);
    NetworkTestOperations::BeginConnectionTest(*manager, testerPeer, tester, 1, s_Now);
    // Connected, and asked: no answer comes.
    testerPeer->AddConnection(tester);
    const uint8_t accepted = ID_CONNECTION_REQUEST_ACCEPTED;
    // No real connection is made, so the acceptance is delivered by hand. The next update answers
    // it with the one-byte NAT type request.
    testerPeer->Deliver(tester, &accepted, 1);
    manager->NetworkUpdate();
    ASSERT_EQ(testerPeer->sent.size(), 1u);
    EXPECT_EQ(testerPeer->sent[0].data, std::vector<uint8_t>{kNatTypeDetectionRequest});
    // The test began at 100, so exactly 60 s have passed and it still counts as running (-1). Only
    // at 160.5, beyond the minute, does it fail with -2.
    s_Now = 160.0;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTestResult(), -1);
    s_Now = 160.5;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTestResult(), -2);
    EXPECT_TRUE(Logged("Timeout during connection test"));
    EXPECT_EQ(manager->GetConnectionTester()->GetKind(), 0);
    SetElapsedTimeSource(previous);
}

TEST(PingTest, TheEchoRequestCarriesItsInternetChecksum)
{
    uint8_t packet[64];
    BuildEchoRequest(packet, false);
    // The checksum adds 16-bit words: 0x0800, 27 times 0x5858 and a last 0x5800 make 0x9B148.
    // Folding the carry in gives 0xB151, whose complement is 0x4EAE.
    std::vector<uint8_t> expected = {8, 0, 0x4E, 0xAE, 0, 0, 0, 0};
    expected.insert(expected.end(), 55, 'X');
    expected.push_back(0);
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + 64), expected);
    // Checked over the whole packet, the checksum makes the sum come out as zero.
    EXPECT_EQ(InternetChecksum(packet, 64), 0);
    // RFC 1071's worked example: 00 01 f2 03 f4 f5 f6 f7 sums to ddf2.
    const uint8_t example[8] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    // The four words add up to 0x2DDF0, and adding the carry of 2 gives 0xDDF2. The function
    // returns the complement, 0x220D.
    EXPECT_EQ(InternetChecksum(example, 8), static_cast<uint16_t>(~0xDDF2u));
    // Type 128 is the ICMPv6 echo request. Its checksum also covers the IP addresses, which the
    // builder is not given, so those two bytes stay zero.
    BuildEchoRequest(packet, true);
    EXPECT_EQ(packet[0], 128);
    EXPECT_EQ(packet[2], 0);
    EXPECT_EQ(packet[3], 0);
}

bool IcmpSocketsAllowed()
{
    // Tries the socket itself, since the right to open one depends on the machine's settings. The
    // answer decides which of the two outcomes below is expected.
    const int s = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s < 0)
        return false;
    close(s);
    return true;
}

TEST_F(NetworkTest, PingsRunOnTheWorkerOneAtATime)
{
    NetworkManager* manager = NewManager();
    manager->ReplacePeer(new MemoryRakPeer());
    PingTime* empty = new PingTime("");
    PingTime* loopback = new PingTime("127.0.0.1");
    // The queue takes a reference of its own, so both objects stay valid for the checks after the
    // manager has let go of them. The test's own references are released at the end.
    NetworkTestOperations::QueuePing(*manager, empty);
    NetworkTestOperations::QueuePing(*manager, loopback);
    manager->NetworkUpdate();
    // One update takes a single request off the queue, so the loopback ping is still waiting.
    EXPECT_EQ(manager->GetQueuedPingCount(), 1u);
    // The ping runs on another thread, so its log and result may be looked at only after this
    // wait.
    manager->WaitForPingWorker();
    EXPECT_TRUE(Logged("No IP present in PingTime structure."));
    // A failed ping does not become done: it keeps the time -1, and the log is what tells of the
    // failure.
    EXPECT_FALSE(empty->IsDone());
    EXPECT_EQ(empty->GetTime(), -1);
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetQueuedPingCount(), 0u);
    manager->WaitForPingWorker();
    const bool allowed = IcmpSocketsAllowed();
    if (allowed)
    {
        EXPECT_TRUE(loopback->IsDone());
        // Zero is a valid time, as a loopback answer can come back faster than the clock's step.
        EXPECT_GE(loopback->GetTime(), 0);
    }
    else
    {
        EXPECT_TRUE(Logged("Cannot open socket"));
        EXPECT_FALSE(loopback->IsDone());
        EXPECT_EQ(loopback->GetTime(), -1);
    }
    empty->Release();
    loopback->Release();
    // Comes last, so the refusal has been checked and the references released before the test is
    // reported as skipped.
    if (!allowed)
        GTEST_SKIP() << "this machine refuses unprivileged ICMP sockets (net.ipv4.ping_group_range), so "
                        "127.0.0.1 was not pinged; the refusal path was checked instead";
}

TEST_F(NetworkTest, QueuedPingsAreReleasedWithTheManager)
{
    NetworkManager* manager = ProduceManager<NetworkManager>();
    PingTime* request = new PingTime("127.0.0.1");
    NetworkTestOperations::QueuePing(*manager, request);
    // One reference from the constructor and one from the queue. Destroying the manager must give
    // back only the queue's, leaving 1 for the test to release.
    EXPECT_EQ(request->referenceCount.load(), 2);
    DestroyAndFreeObject(manager);
    EXPECT_EQ(request->referenceCount.load(), 1);
    request->Release();
}
} // namespace
