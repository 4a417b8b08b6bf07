#pragma once
// Creates contacts from new broad-phase pairs, updates them once per step and
// destroys them when their boxes part or their filter refuses them.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"

class b2BlockAllocator;
class b2Contact;
class b2ContactFilter;
class b2ContactListener;

class b2ContactManager : public b2PairCallback
{
public:
    b2ContactManager() = default;
    b2ContactManager(const b2ContactManager&) = delete;
    b2ContactManager& operator=(const b2ContactManager&) = delete;

    // Broad-phase callback: the user data are b2FixtureProxy pointers.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB) override;
    void FindNewContacts();
    void Collide();
    // Ends (with its end event when touching), unlinks and frees one contact.
    void Destroy(b2Contact* contact);
    // Clears the move buffer, then destroys every contact.
    void DestroyAllContacts();

    b2BroadPhase m_BroadPhase;
    b2Contact* m_ContactList = nullptr;
    int32_t m_ContactCount = 0;
    b2ContactFilter* m_ContactFilter = nullptr;
    b2ContactListener* m_ContactListener = nullptr;
    b2BlockAllocator* m_Allocator = nullptr;
};
