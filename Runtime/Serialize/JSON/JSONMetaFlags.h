#pragma once
// Field meta flags only the JSON visitors look at.
#include "Runtime/Serialize/Transfer/TransferFlags.h"

enum : TransferMetaFlags
{
    // A UInt8 field is a JSON true/false.
    kTreatIntegerValueAsBoolean = 0x100,
    // A 64-bit field is 16 hexadecimal digits, its bytes in memory order.
    kTransferAsHexString = 0x1000000,
};
