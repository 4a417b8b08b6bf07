#pragma once
// Where a file object lives: the global file index and its local ID there
// (SerializedObjectIdentifier), or, as stored inside a file, the file index
// relative to that file (0 = the file itself) and the local ID.
#include <cstdint>

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex;
    int64_t localIdentifierInFile;

    bool operator<(const SerializedObjectIdentifier& o) const
    {
        if (serializedFileIndex != o.serializedFileIndex)
            return serializedFileIndex < o.serializedFileIndex;
        return localIdentifierInFile < o.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& o) const
    {
        return serializedFileIndex == o.serializedFileIndex && localIdentifierInFile == o.localIdentifierInFile;
    }
};

struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex;
    int64_t localIdentifierInFile;
};

// One object of a bulk load.
struct SerializedObjectLoadItem
{
    SerializedObjectIdentifier identifier;
    int32_t instanceID;
};
