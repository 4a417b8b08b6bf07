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
    // A release: a queue consumer whose head went stale follows links that other
    // threads rewrote meanwhile (free lists, batches) and reads the node it finds
    // before its swap fails and discards what it read; the release orders that
    // read after the node's set-up (its allocation included), wherever it came from.
    void Link(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELEASE); }
};

static_assert(sizeof(AtomicNode) == 32, "nodes are four words");
