#pragma once
// The intrusive node by which an object joins a list: behaviours their update
// lists, game objects the lists of active game objects. Lists are circular with
// a separate head node; a node is linked while its previous pointer is set, and
// unlinking needs no knowledge of the list that holds it.
template <typename T> class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Prev(nullptr), m_Next(nullptr), m_Owner(owner) {}
    // A node that dies while linked would leave its neighbours pointing at freed memory.
    ~ListNode() { RemoveFromList(); }

    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    T* GetOwner() const { return m_Owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    // Links this (unlinked) node in front of `position`; in front of a head means at the end.
    void InsertBefore(ListNode* position)
    {
        m_Prev = position->m_Prev;
        m_Next = position;
        m_Prev->m_Next = this;
        position->m_Prev = this;
    }

    // Head nodes point to themselves while their list is empty.
    void MakeEmptyHead()
    {
        m_Prev = this;
        m_Next = this;
    }
    bool IsEmptyHead() const { return m_Next == this; }

    // Moves every node of the list headed by `head`, in order, to the end of the
    // list headed by this node; `head` is left empty.
    void SpliceAllFrom(ListNode& head)
    {
        if (head.IsEmptyHead())
            return;
        ListNode* first = head.m_Next;
        ListNode* last = head.m_Prev;
        head.MakeEmptyHead();
        last->m_Next = this;
        first->m_Prev = m_Prev;
        m_Prev->m_Next = first;
        m_Prev = last;
    }

    // Unlinks every node of the list headed by this node without touching their owners.
    void DetachAll()
    {
        ListNode* node = m_Next;
        while (node != this)
        {
            ListNode* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        MakeEmptyHead();
    }

private:
    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Owner;
};
