#pragma once
// OrvixEngine.Playables: the handles scripts hold to playables and their outputs (a node pointer and
// the version the node had), and the Playable and PlayableOutput values wrapping them. A handle is
// valid while its node carries its version; the null playable handle is (null, 10), the null output
// handle (null, 2147483647).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
namespace Playables
{
struct PlayableHandle
{
    void* m_Handle;
    int32_t m_Version;

    static KestromClass* ManagedClass();

    static PlayableHandle get_Null() { return {nullptr, 10}; }
    // True while the node exists and carries this version.
    bool IsValid() const;
    // The managed type of the playable; raises for version 0, a deleted playable or no node.
    ManagedSystemType* GetPlayableType() const;
    static bool op_Equality(PlayableHandle a, PlayableHandle b);
    static bool op_Inequality(PlayableHandle a, PlayableHandle b) { return !op_Equality(a, b); }
    // False for null or an object of another exact type.
    bool Equals(KestromObject* other) const;
    int32_t GetHashCode() const;
};
static_assert(sizeof(PlayableHandle) == 16, "the node pointer, then the version");

struct PlayableOutputHandle
{
    void* m_Handle;
    int32_t m_Version;

    static KestromClass* ManagedClass();

    static PlayableOutputHandle get_Null() { return {nullptr, 2147483647}; }
    static bool op_Equality(PlayableOutputHandle a, PlayableOutputHandle b);
    bool Equals(KestromObject* other) const;
    int32_t GetHashCode() const;
};
static_assert(sizeof(PlayableOutputHandle) == 16, "the node pointer, then the version");

struct Playable
{
    PlayableHandle m_Handle;

    static KestromClass* ManagedClass();

    static Playable get_Null() { return {PlayableHandle::get_Null()}; }
    PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(Playable other) const { return PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
};

struct PlayableOutput
{
    PlayableOutputHandle m_Handle;

    static KestromClass* ManagedClass();

    static PlayableOutput get_Null() { return {PlayableOutputHandle::get_Null()}; }
    PlayableOutputHandle GetHandle() const { return m_Handle; }
    bool Equals(PlayableOutput other) const { return PlayableOutputHandle::op_Equality(m_Handle, other.m_Handle); }
};

// A graph of playables as scripts hold it: the graph's pointer and version.
struct PlayableGraph
{
    void* m_Handle;
    int32_t m_Version;

    static KestromClass* ManagedClass();
};
static_assert(sizeof(PlayableGraph) == 16, "the graph pointer, then the version");
} // namespace Playables
} // namespace OrvixEngine
