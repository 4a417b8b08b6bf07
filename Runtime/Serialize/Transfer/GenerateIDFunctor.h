#pragma once
// The callback the remap visitor hands every object reference to: it answers
// the instance ID that should take the reference's place (cloning remaps, the
// collectors answer the ID unchanged).
#include <cstdint>

#include "Runtime/Serialize/Transfer/TransferFlags.h"

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};
