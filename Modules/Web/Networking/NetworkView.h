#pragma once
// NetworkView: ties its game object to the network. It carries a view ID, observes one component
// whose state it synchronizes, belongs to one of 32 groups and is the address of remote procedure
// calls. Views are made in code; while enabled they are listed by their network manager.
#include <cstdint>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/NetKit/NetTypes.h"

class NetworkManager;

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView)
public:
    enum StateSynchronization
    {
        kSynchronizationOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    // The behaviour's fields only: views have no stored form of their own.
    DECLARE_OBJECT_SERIALIZE()

    // The manager that lists the view (default: the one in slot 13). Set before enabling.
    void SetNetworkManager(NetworkManager* manager) { m_Manager = manager; }
    NetworkManager* GetNetworkManager() const;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) { m_ViewID = id; }
    Orvix::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Orvix::Component* observed) { m_Observed = observed; }
    const NetKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const NetKit::SystemAddress& address) { m_OwnerAddress = address; }
    void ClearOwner() { m_OwnerAddress = NetKit::SystemAddress(0, 0); }
    int32_t GetGroup() const { return m_Group; }
    // 0 to 31; others are refused with an error.
    void SetGroup(int32_t group);
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // Moves the view between the manager's synchronized and unsynchronized lists.
    void SetStateSynchronization(int32_t mode);

    std::vector<uint8_t>& GetLastState() { return m_LastState; }
    bool GetInitialStateReceived() const { return m_InitialStateReceived; }
    void SetInitialStateReceived(bool received) { m_InitialStateReceived = received; }
    std::vector<bool>& GetInitialStateSent() { return m_InitialStateSent; }
    std::vector<bool>& GetScope() { return m_Scope; }

protected:
    ~NetworkView() override = default;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    NetworkManager* m_Manager = nullptr;
    NetworkViewID m_ViewID;
    PPtr<Orvix::Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress{0, 0};
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_LastState;
    bool m_InitialStateReceived = false;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
};

void RegisterNetworkViewClass();
