#pragma once
// Two-way user lists: an object keeps the list of the objects that use it (an
// animation controller its animators). Each entry points either at a user's
// back reference (ObjectUserLink, index -1) or at another object's list, with
// the position of the reciprocal entry there, so removal is constant-time.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
class ObjectUserList;
struct MessageDescriptor;
struct MessageData;

// Held by each user: the list it is registered in and its position there.
class ObjectUserLink
{
public:
    explicit ObjectUserLink(Object* owner = nullptr) : m_Owner(owner), m_List(nullptr), m_Position(-1) {}
    // A user that goes away leaves its list.
    ~ObjectUserLink();
    ObjectUserLink(const ObjectUserLink&) = delete;
    ObjectUserLink& operator=(const ObjectUserLink&) = delete;

    Object* GetOwner() const { return m_Owner; }
    ObjectUserList* GetList() const { return m_List; }
    int32_t GetPosition() const { return m_Position; }
    bool IsRegistered() const { return m_List != nullptr; }

private:
    friend class ObjectUserList;
    Object* m_Owner;
    ObjectUserList* m_List;
    int32_t m_Position;
};

class ObjectUserList
{
public:
    struct LinkEntry
    {
        // An ObjectUserLink when index is -1, else the other list.
        void* pointer;
        int32_t index;
    };

    explicit ObjectUserList(Object* owner = nullptr) : m_Owner(owner), m_Links(kMemBaseObject) {}
    // Unlinks every user, so that none keeps pointing here.
    ~ObjectUserList() { Clear(); }
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;

    // Appends {b, b's link count} to a and {a, a's link count} to b, both counts
    // taken before the call.
    static void Link(ObjectUserList& a, ObjectUserList& b);

    // Registers the link here, first removing it from the list it is in.
    void AddUser(ObjectUserLink& link);
    // Nothing for a link that is not registered.
    static void RemoveUser(ObjectUserLink& link);
    // The last entry takes the position (its back reference follows); nothing
    // for a position outside the list.
    void RemoveAt(int32_t position);
    // Every link cleared, every reciprocal entry removed, the array freed.
    void Clear();
    // From the last user to the first, to those whose type handles the message;
    // users that leave the list meanwhile are neither skipped nor revisited.
    void SendMessage(const MessageDescriptor& message, MessageData& argument);

    Object* GetOwner() const { return m_Owner; }
    size_t GetLinkCount() const { return m_Links.size(); }
    const LinkEntry& GetLink(size_t index) const { return m_Links[index]; }

private:
    Object* m_Owner;
    dynamic_array<LinkEntry> m_Links;
};
