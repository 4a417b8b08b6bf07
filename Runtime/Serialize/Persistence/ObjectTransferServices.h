#pragma once
// Whole-object services over the transfer entry points: in-memory write, read
// and copy of an object's serialized state, and the collection of the objects
// an object depends on.
#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class Object;

// Empties bytes and writes the object into it; false (and reported) on failure.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0);
// Reads the object from the whole array, allocating with the object's label.
bool ReadObjectFromVector(Object& object, dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0);
// Copies the serialized state of source into destination (same type), leaving
// the links between game objects and components alone; then checks the
// destination's consistency and awakens it with mode 0.
void CopySerializedData(Object& source, Object& destination);

// Collects the instance IDs of objects reached through references flagged
// kStrongReferenceFlag, starting from the IDs handed to GenerateInstanceID.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    typedef std::set<int32_t> InstanceIDSet;

    explicit IDCollectorFunctor(InstanceIDSet* collected);
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;
    // Visits the references of every object collected and not yet visited.
    void VisitPending();

private:
    InstanceIDSet* m_Collected;
    dynamic_array<Object*> m_Pending;
};

// The object itself and everything it reaches through strong references.
void CollectReferencedObjects(Object& object, IDCollectorFunctor::InstanceIDSet& collected);
