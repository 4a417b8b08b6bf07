#pragma once
// An intrusive doubly linked list: graphs in the manager's lists, playables and outputs in their
// graph's. A head's links point to itself when the list is empty; an unlinked element has null links.
#include <cstddef>

class ListElement
{
public:
    ListElement() = default;
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    void RemoveFromList()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    ListElement* GetNext() const { return m_Next; }
    ListElement* GetPrev() const { return m_Prev; }

protected:
    friend class ListHead;
    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;
};

class ListHead : public ListElement
{
public:
    ListHead() { m_Prev = m_Next = this; }
    bool IsEmpty() const { return m_Next == this; }
    void PushBack(ListElement& element)
    {
        element.RemoveFromList();
        element.m_Prev = m_Prev;
        element.m_Next = this;
        m_Prev->m_Next = &element;
        m_Prev = &element;
    }
    size_t Count() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Next; e != this; e = e->GetNext())
            ++count;
        return count;
    }
};

// A list head of elements of one type (the type derives from ListElement).
template <class T> class List : public ListHead
{
public:
    class iterator
    {
    public:
        explicit iterator(ListElement* element) : m_Element(element) {}
        T& operator*() const { return static_cast<T&>(*m_Element); }
        T* operator->() const { return static_cast<T*>(m_Element); }
        iterator& operator++()
        {
            m_Element = m_Element->GetNext();
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_Element != other.m_Element; }

    private:
        ListElement* m_Element;
    };
    iterator begin() { return iterator(GetNext()); }
    iterator end() { return iterator(this); }
    T& front() { return static_cast<T&>(*GetNext()); }
};
