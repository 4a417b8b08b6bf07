#pragma once
// Creates contacts from new broad-phase pairs, updates them once per step and
// destroys them when their boxes part or their filter refuses them.
#include <cstdint>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"
#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"

class b2BlockAllocator;
class b2Contact;
class b2ContactFilter;
class b2ContactListener;
struct b2SolverStage;

class b2ContactManager : public b2PairCallback
{
public:
    b2ContactManager() = default;
    b2ContactManager(const b2ContactManager&) = delete;
    b2ContactManager& operator=(const b2ContactManager&) = delete;

    // Broad-phase callback: the user data are b2FixtureProxy pointers.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB) override;
    // A pair of one body, of children that have their contact, or of bodies that must not collide.
    bool RejectsPair(void* proxyUserDataA, void* proxyUserDataB) const override;
    void FindNewContacts();
    void Collide();
    // Ends (with its end event when touching), unlinks and frees one contact.
    void Destroy(b2Contact* contact);
    // Clears the move buffer, then destroys every contact.
    void DestroyAllContacts();

    // The awake set: the contacts the per-step passes visit, so that sleeping pairs cost
    // nothing. It holds every contact with an awake non-static body or a pending filter,
    // and may still hold some whose bodies have all fallen asleep since (the collide
    // pass drops those). Entering it resets the contact's time-of-impact state, which
    // is stale after a sleep.
    void AddAwakeContact(b2Contact* contact);
    void RemoveAwakeContact(b2Contact* contact);
    int32_t GetAwakeContactCount() const { return static_cast<int32_t>(m_AwakeContacts.size()); }
    b2Contact* GetAwakeContact(int32_t index) const { return m_AwakeContacts[static_cast<size_t>(index)]; }

    b2BroadPhase m_BroadPhase;
    b2Contact* m_ContactList = nullptr;
    int32_t m_ContactCount = 0;
    b2ContactFilter* m_ContactFilter = nullptr;
    b2ContactListener* m_ContactListener = nullptr;
    b2BlockAllocator* m_Allocator = nullptr;

private:
    // Evaluates the contacts in m_Updates (on several threads when there are workers and
    // enough of them), then finishes their updates in order on this thread.
    void UpdateContacts();
    static void EvaluateBlock(void* context, const b2SolverStage& stage, int32_t begin, int32_t end);

    std::vector<b2Contact*> m_AwakeContacts;
    // The collide pass's contacts to update, with their previous manifolds and results.
    std::vector<b2Contact*> m_Updates;
    std::vector<b2Manifold> m_UpdateOldManifolds;
    std::vector<uint8_t> m_UpdateTouching;
    uint32_t m_NextSerial = 0;
};
