#pragma once
// Drives every linked legacy Animation component once per frame (list 0) or, for components that
// animate physics, once per fixed step (list 1); and the network view's snapshot of their states.
#include <cstdint>

#include "Modules/Animation/Director/ListElement.h"
#include "Runtime/Player/Animation/IAnimationStateNetworkProvider.h"

class Animation;
class ModuleRegistrar;

class AnimationManager
{
public:
    enum ListIndex
    {
        kUpdateList = 0,
        kFixedUpdateList = 1,
    };
    void Link(Animation& animation, ListIndex list);
    // Every component of the chosen list, each once, with the given time.
    void Update(double time, bool inFixedStep);
    // The time manager's current time and fixed-step flag.
    void Update();
    size_t GetCount(ListIndex list) const { return m_Lists[list].Count(); }

private:
    ListHead m_Lists[2];
};

// Null outside the module's lifetime (tests create one with InitializeAnimationManager).
AnimationManager* GetAnimationManager();
void InitializeAnimationManager();
void CleanupAnimationManager();

// The networking layer's view of a component's states; anything but an Animation has none.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkedStateCount(Orvix::Component& animation) override;
    void Serialize(Orvix::Component& animation, uint8_t* buffer, int count) override;
    void Deserialize(Orvix::Component& animation, const uint8_t* buffer, int count) override;
};

void PlayerLoopLegacyAnimationFixedUpdate();
void PlayerLoopLegacyAnimationUpdate();

// The loop steps, the manager, the clip seam, the network provider and the managed Animation's
// internal calls, from the module's registration.
void InstallLegacyAnimation(ModuleRegistrar& registrar);
