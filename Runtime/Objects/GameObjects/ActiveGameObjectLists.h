#pragma once
// The two process-wide lists of active game objects, tagged (list 0) and
// untagged (list 1), each circular with its own head and kept in activation
// order. Searches by name walk list 0 then list 1; searches by tag walk list 0.
#include <cstdint>

#include "Runtime/Objects/GameObjects/ListNode.h"

class GameObject;

typedef ListNode<GameObject> ActiveGameObjectNode;

class ActiveGameObjectLists
{
public:
    enum
    {
        kTaggedList = 0,
        kUntaggedList = 1,
        kListCount = 2,
    };

    ActiveGameObjectLists();
    // Unlinks every game object still in a list.
    ~ActiveGameObjectLists();
    ActiveGameObjectLists(const ActiveGameObjectLists&) = delete;
    ActiveGameObjectLists& operator=(const ActiveGameObjectLists&) = delete;

    ActiveGameObjectNode& GetHead(int list) { return m_Heads[list]; }
    // Unlinks `gameObject` from whatever list holds it and appends it to the list of its tag kind.
    void Append(GameObject& gameObject);
    int32_t Count(int list) const;
    void Clear();

private:
    ActiveGameObjectNode m_Heads[kListCount];
};

// Created by the GameObject class's initialise callback, freed by its clean-up;
// null outside that span (game objects then simply stay unlinked).
ActiveGameObjectLists* GetActiveGameObjectLists();
void CreateActiveGameObjectLists();
void DestroyActiveGameObjectLists();
