// Type trees of live objects.
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

// Runs the object's own transfer function against a builder, which must know the address ranges
// before the transfer starts.
void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags, const void* managedInstance,
                      size_t managedInstanceSize)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags);
    const int32_t size = object.GetTypeRecord()->size;
    // A size of zero or less gives an empty range; casting a negative one would give a huge range.
    transfer.SetObjectRange(&object, size > 0 ? static_cast<size_t>(size) : 0);
    if (managedInstance != nullptr)
        transfer.SetSecondRange(managedInstance, managedInstanceSize);
    object.TransferTypeTreeBuild(transfer);
}
