#pragma once
// Two diagnostics of the network manager. The connection tester asks an outside tester service
// what NAT the device sits behind (kind 1) or whether its public address and port can be reached
// (any other kind), and turns the answer into one status. The ping measures the round trip of one
// ICMP echo on a worker thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "StandIns/NetKit/NatTypeDetectionClient.h"
#include "StandIns/NetKit/RakPeerInterface.h"

class NetworkManager;

enum ConnectionTestStatus
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicReachable = 2,
    kConnectionTestPublicUnreachable = 3,
    kConnectionTestPortRestrictedCone = 5,
    kConnectionTestSymmetric = 6,
    kConnectionTestFullCone = 7,
    kConnectionTestAddressRestrictedCone = 8,
};

// The tester exchange: a reachability request with the port to try, and the service's answer that
// it could not connect back.
enum ConnectionTesterMessageID : uint8_t
{
    CT_REQUEST_PUBLIC_TEST = 253,
    CT_PUBLIC_UNREACHABLE = 254,
};

class ConnectionTesterClient
{
public:
    enum
    {
        kNatTypeTest = 1,
        kTimeoutSeconds = 60,
    };

    // Takes the peer (destroyed with the tester); `network` supplies the port to test and the
    // debug level.
    ConnectionTesterClient(NetworkManager& network, NetKit::RakPeerInterface* peer,
                           const NetKit::SystemAddress& testerAddress, int32_t kind, double startTime);
    ~ConnectionTesterClient();
    ConnectionTesterClient(const ConnectionTesterClient&) = delete;
    ConnectionTesterClient& operator=(const ConnectionTesterClient&) = delete;

    // Once a frame: the status, after the tester peer's packets were handled.
    int32_t Update(double now);
    void StartTest();
    // The service connected back to the network manager's peer.
    void ReportReachable();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetKind() const { return m_Kind; }
    NetKit::RakPeerInterface* GetPeer() const { return m_Peer; }
    const NetKit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }

private:
    void EndTest(int32_t status);

    NetworkManager& m_Network;
    int32_t m_Status = kConnectionTestUndetermined;
    int32_t m_Kind;
    NetKit::RakPeerInterface* m_Peer;
    NetKit::NatTypeDetectionClient m_NatTypeDetection;
    NetKit::SystemAddress m_TesterAddress;
    double m_StartTime;
};

// One ping request, shared by its requester and the worker; each holds a reference.
struct PingTime
{
    explicit PingTime(const std::string& address) : ip(address) {}

    void Retain() { referenceCount.fetch_add(1); }
    // Destroys the record when the last reference goes.
    void Release()
    {
        if (referenceCount.fetch_sub(1) == 1)
            delete this;
    }
    int32_t GetTime()
    {
        Mutex::AutoLock lock(mutex);
        return time;
    }
    bool IsDone()
    {
        Mutex::AutoLock lock(mutex);
        return done;
    }

    int32_t time = -1;
    bool done = false;
    std::string ip;
    std::atomic<int32_t> referenceCount{1};
    Mutex mutex;
};

// The worker's job: one echo to the request's address, then the worker's reference released.
void RunPing(PingTime* request);

// The 64-byte echo request: type 8 (IPv4) or 128 (IPv6), the letter X in bytes 8 to 62, and for
// IPv4 the Internet checksum in bytes 2 and 3.
void BuildEchoRequest(uint8_t (&packet)[64], bool ipv6);
uint16_t InternetChecksum(const uint8_t* data, size_t length);
