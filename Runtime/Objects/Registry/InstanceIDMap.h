#pragma once
// The map from instance ID to live object: an open-addressing hash table with
// -1 and -2 as its empty and deleted keys (so those IDs never name an object).
// Writers hold the object registry lock; readers on the main thread do not.
#include <cstddef>
#include <cstdint>

class Object;

class InstanceIDMap
{
public:
    enum : int32_t
    {
        kEmptyKey = -1,
        kDeletedKey = -2,
    };

    explicit InstanceIDMap(size_t expectedBucketCount);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // False when the ID is present already; the stored object is left unchanged.
    bool Insert(int32_t instanceID, Object* object);
    // Removes the entry only when it maps to this object.
    bool Erase(int32_t instanceID, const Object* object);
    Object* Find(int32_t instanceID) const;
    // Asks the memory system early for the bucket a lookup or an insertion of the ID probes first:
    // a pass over many objects overlaps the waits of their lookups (the table is far larger than the
    // caches once a scene is loaded). Changes nothing.
    void Prefetch(int32_t instanceID) const;

    size_t Size() const;
    size_t BucketCount() const;

    typedef void (*Visitor)(int32_t instanceID, Object* object, void* userData);
    void ForEach(Visitor visitor, void* userData) const;

private:
    struct Table;
    Table* m_Table;
};
