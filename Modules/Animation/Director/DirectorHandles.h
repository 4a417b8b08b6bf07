#pragma once
// Handles to graphs, playables and outputs: a pooled node plus the version the node had when the
// handle was taken. A target that dies clears its node, bumps the version and gives the node back to
// its pool, so every handle taken before is invalid from then on; the node itself stays allocated
// until the graph manager goes away, so a stale handle can always be checked.
#include <cstdint>

#include "Runtime/Core/Threads/AtomicNode.h"

class AtomicStack;
class Playable;
class PlayableGraph;
class PlayableOutput;

enum : uint32_t
{
    kHandleNodeVersionNew = 10,
    // The nodes of the playable pool made at start-up.
    kHandleNodeVersionPreallocated = 11,
};
constexpr int32_t kPlayableHandleNodesPreallocated = 128;

// The link travels on the pool's lock-free stack.
struct HandleNode : AtomicNode
{
    uint32_t m_Version = kHandleNodeVersionNew;
    void* m_Target = nullptr;
};

// A lock-free stack of nodes under the Director label (alignment 16). Safe from jobs.
class HandleNodePool
{
public:
    HandleNodePool();
    ~HandleNodePool();
    HandleNodePool(const HandleNodePool&) = delete;
    HandleNodePool& operator=(const HandleNodePool&) = delete;

    void Preallocate(int32_t count, uint32_t version);
    // A node pointing at the target: from the pool, or new with version 10.
    HandleNode* Acquire(void* target);
    // Clears the target, bumps the version and pools the node.
    void Release(HandleNode* node);

private:
    AtomicStack* m_Free;
};

template <class T> struct DirectorHandle
{
    HandleNode* m_Node = nullptr;
    uint32_t m_Version = kHandleNodeVersionNew;

    bool IsValid() const
    {
        return m_Node != nullptr && __atomic_load_n(&m_Node->m_Version, __ATOMIC_ACQUIRE) == m_Version;
    }
    // The target, or null for an invalid handle.
    T* Resolve() const { return IsValid() ? static_cast<T*>(m_Node->m_Target) : nullptr; }
    bool operator==(const DirectorHandle& other) const
    {
        return m_Node == other.m_Node && m_Version == other.m_Version;
    }
};

// 16 bytes, passed to scripts by value.
struct PlayableHandle : DirectorHandle<Playable>
{
    static PlayableHandle Null() { return PlayableHandle(); }
};
struct PlayableGraphHandle : DirectorHandle<PlayableGraph>
{
};
struct PlayableOutputHandle : DirectorHandle<PlayableOutput>
{
};
static_assert(sizeof(PlayableHandle) == 16, "a playable handle is a node pointer and a version");

// Makes the target's node on first use and returns a handle to it.
template <class H, class T> H MakeDirectorHandle(HandleNode*& node, HandleNodePool& pool, T* target)
{
    if (node == nullptr)
        node = pool.Acquire(target);
    H handle;
    handle.m_Node = node;
    handle.m_Version = node->m_Version;
    return handle;
}
