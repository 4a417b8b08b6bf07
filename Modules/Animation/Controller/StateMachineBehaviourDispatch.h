#pragma once
// State-machine behaviour messages: the dispatch of a state's or a state machine's message to the
// behaviour instances a controller playable made for the states' ranges, and the player through
// which the state-machine update reaches them.
#include <cstdint>

#include "Modules/Animation/Controller/StateMachineBehaviourVectorDescription.h"
#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Motivra/Controller/Transitions.h"
#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
class Playable;

// What the dispatch asks of the playable that owns the behaviour instances.
class IStateMachineBehaviourSender
{
public:
    virtual bool IsSenderValid() const = 0;
    virtual bool HasBehaviourInstances() const = 0;
    virtual const dynamic_array<int32_t>& GetBehaviourInstances() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetSenderBehaviourVectorDescription() const = 0;

protected:
    virtual ~IStateMachineBehaviourSender() = default;
};

// The owner object (the animator), the controller playable and its sender; the update's messenger
// for state-machine enter and exit.
class StateMachineBehaviourPlayer final : public motivra::StateMachineMessenger
{
public:
    explicit StateMachineBehaviourPlayer(IStateMachineBehaviourSender* sender) : m_Sender(sender) {}

    bool IsAnimatorGone() const override { return m_Sender == nullptr || !m_Sender->IsSenderValid(); }
    bool AcceptsStateMachineMessages() const override;
    void SendStateMachineMessage(int32_t message, uint32_t fullPathID, int32_t layerIndex) override;

    Object* GetOwner() const { return m_Owner; }
    void SetOwner(Object* owner) { m_Owner = owner; }
    Playable* GetPlayable() const { return m_Playable; }
    void SetPlayable(Playable* playable) { m_Playable = playable; }
    IStateMachineBehaviourSender* GetSender() const { return m_Sender; }

private:
    Object* m_Owner = nullptr;
    Playable* m_Playable = nullptr;
    IStateMachineBehaviourSender* m_Sender;
};

// The method-cache slot of a message identifier (1, 2, 4, ... 64); -1 for any other.
int32_t StateMachineBehaviourMessageSlot(int32_t message);

// True when at least one behaviour method ran without a managed exception.
bool SendStateMachineBehaviourStateMessage(StateMachineBehaviourPlayer& player, const AnimatorStateInfo& info,
                                           int32_t layerIndex, int32_t message);
bool SendStateMachineBehaviourMachineMessage(StateMachineBehaviourPlayer& player, uint32_t pathHash, int32_t layerIndex,
                                             int32_t message);
