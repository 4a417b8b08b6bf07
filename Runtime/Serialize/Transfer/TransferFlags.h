#pragma once
// The two flag words of serialization: transfer flags belong to a visitor (what
// kind of stream it serves), meta flags to a field (how it is described and
// visited). Both are stored and compared by value, so the bits never move.
#include <cstdint>

typedef uint32_t TransferInstructionFlags;
typedef uint32_t TransferMetaFlags;

enum : TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    // References are (file index, local ID) pairs of a serialized file.
    kTransferFileReferences = 0x1,
    // JSON visitors skip fields flagged kExcludeFromJSONFlag.
    kTransferSkipJSONExcluded = 0x2,
    // Fields flagged kOmitIndexFlag get index -1 in built type trees.
    kTransferOmitFlaggedIndices = 0x20,
    // Script objects are transferred without their serialization callbacks.
    kTransferSkipSerializationCallbacks = 0x80,
    // Set by every serialized file; carried to the classes.
    kTransferSerializedFile = 0x100,
    // The data is big-endian: values wider than a byte are byte-swapped.
    kTransferSwapEndianness = 0x200,
    // Building the running class's tree to compare it with a stored one.
    kTransferCompareLayout = 0x2000,
    // In-memory copy of a live object: components leave their owner link out.
    kTransferCopyLiveObject = 0x4000,
    // Reading off the main thread: references resolve thread-safely.
    kTransferThreadedLoad = 0x800000,
    // Built-in resource files: version string unchecked, objects fully hidden.
    kTransferBuiltinResources = 0x1000000,
};

enum : TransferMetaFlags
{
    kNoTransferMetaFlags = 0,
    kFieldHiddenFlag = 0x1,
    // A reference followed when collecting the objects an object depends on.
    kStrongReferenceFlag = 0x40,
    // The field gets no index when the transfer flags hold kTransferOmitFlaggedIndices.
    kOmitIndexFlag = 0x1000,
    // The stream is aligned to 4 after this field.
    kAlignBytesFlag = 0x4000,
    // Some field inside this node is followed by alignment; never inherited downwards.
    kAnyChildAlignsFlag = 0x8000,
    kExcludeFromJSONFlag = 0x80000,
    // The value is a small fixed vector (Vector2f, Vector3f, Vector4f, colours).
    kSmallFixedVectorFlag = 0x200000,
};
