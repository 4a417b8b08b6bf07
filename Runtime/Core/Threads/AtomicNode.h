#pragma once
// The node the lock-free stack and queue link: a next pointer and three payload
// words. The stack only needs the first word; records that start with a next
// pointer of their own may travel on it as well.
#include <cstddef>

struct AtomicNode
{
    AtomicNode* volatile _next;
    void* data[3];

    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_RELAXED); }
    void Link(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELAXED); }
};

static_assert(sizeof(AtomicNode) == 32, "nodes are four words");
