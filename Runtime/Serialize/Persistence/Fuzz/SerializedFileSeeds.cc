// Writes the fuzzer's seed corpus with the serialized-file writer: files of
// every version in both byte orders, with and without type trees, objects in
// the running and in an older layout, and the old behaviour layout whose script
// reference lives in its data. Usage: SerializedFileSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Persistence/Fuzz/FuzzClasses.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// An older layout of FuzzObject under the same class ID.
struct OldFuzzLayout
{
    core::string m_Name = core::string("old");
    int32_t m_Removed = 5;
    float m_Int = 2.5f;
    // Describe passes this string to TransferRoot, so it names the root both when the tree is
    // built and when the bytes are written.
    static const char* GetTypeString() { return "FuzzObject"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Removed, "m_Removed");
        transfer.Transfer(m_Int, "m_Int");
    }
};

// Both halves are 32 bits wide, so the path ID 12000 takes four bytes in the data, like the file
// ID before it.
struct OldScriptReference
{
    int32_t fileID = 1;
    int32_t pathID = 12000;
    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

// The game object reference reuses the struct of the script reference, so both carry the default
// pair 1 and 12000.
struct OldBehaviour
{
    OldScriptReference m_GameObject;
    uint8_t m_Enabled = 1;
    OldScriptReference m_Script;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        // The flag before this is a single byte, and aligning here puts m_Script on an aligned
        // offset. The tree build and the binary write run this same method, so the description and
        // the data agree on the padding.
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
    }
};

// Runs the value's one Transfer method twice, first to build the tree and then to write the bytes,
// which keeps the two in step. No byte swapping is requested, so callers that need big-endian data
// swap the result themselves.
template <class T> void Describe(T& value, TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    tree.Reset();
    TypeTreeBuildTransfer build(tree, kTransferSerializedFile);
    build.SetObjectRange(&value, sizeof(T));
    build.TransferRoot(value, T::GetTypeString());
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer write(kTransferSerializedFile);
    write.GetCachedWriter().Init(&sink);
    write.TransferRoot(value, T::GetTypeString());
    // Ends the cached writing before the callers use the data and size of the array.
    write.GetCachedWriter().FinishWriting();
}

// The file is built in memory first, so a writer that refuses the content leaves nothing on disk.
bool Save(const std::string& folder, const std::string& name, const SerializedFileWriter& writer)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!writer.WriteToBytes(bytes))
        return false;
    const std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write. A
    // failing close counts as a failed save too.
    return fclose(file) == 0 && ok;
}

// The three filled objects get the IDs 2, 4 and 6 and the empty one gets 9, so the IDs rise but
// leave gaps.
void AddObjects(SerializedFileWriter& writer)
{
    for (int i = 1; i <= 3; ++i)
    {
        FuzzObject* object =
            static_cast<FuzzObject*>(Object::Produce(FuzzObject::GetClassTypeRecord(), FuzzObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        object->Fill(i);
        writer.AddObject(*object, i * 2);
    }
    FuzzEmptyObject* empty = static_cast<FuzzEmptyObject*>(Object::Produce(FuzzEmptyObject::GetClassTypeRecord(),
                                                                           FuzzEmptyObject::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
    writer.AddObject(*empty, 9);
    FileIdentifier external;
    external.pathName = "library/orvix default resources";
    external.guid = GUID(0, 0, 14, 0);
    writer.AddExternalReference(external);
    // The pair 1 and 12000 is the same one that OldScriptReference carries inside object data.
    writer.AddScriptReference(1, 12000);
}
} // namespace

// A failed save is counted and the loop goes on, so one run reports every failure. The exit code
// is 2 for wrong usage, 1 if any save failed and 0 otherwise. The folder must already exist, since
// fopen creates no directories.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Comes before AddObjects produces any live object, the same order the fuzzer's own
    // initialization uses.
    SetUpFuzzEnvironment();
    int written = 0;
    int failed = 0;
    for (int32_t version = kSerializedFileOldestVersion; version <= kSerializedFileCurrentVersion; ++version)
        for (bool bigEndian : {false, true})
        {
            // Version 10 in big-endian order gives "10be", so its first file is named
            // objects-v10be.
            const std::string suffix = std::to_string(version) + (bigEndian ? "be" : "le");
            // Version 3 cannot describe the fuzz class's alignment.
            if (version != 3)
            {
                SerializedFileWriter writer(version, bigEndian);
                AddObjects(writer);
                (Save(folder, "objects-v" + suffix, writer) ? written : failed)++;
            }
            // Leaving out the type trees is tried from version 13 on only; the files below that
            // carry them.
            if (version >= 13)
            {
                SerializedFileWriter writer(version, bigEndian);
                writer.SetWriteTypeTrees(false);
                AddObjects(writer);
                (Save(folder, "notrees-v" + suffix, writer) ? written : failed)++;
            }
            {
                OldFuzzLayout old;
                TypeTree tree;
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                Describe(old, tree, bytes);
                // The bytes go to the writer as raw data, so they must already be in the file's
                // order. The swap needs the finished tree to know the field widths: on a
                // little-endian machine m_Removed = 5 turns from 05 00 00 00 into 00 00 00 05.
                if (bigEndian)
                    SwapObjectBytes(tree, bytes.data(), bytes.size());
                SerializedFileWriter writer(version, bigEndian);
                const int32_t type = writer.AddType(kFuzzObjectClassID, &tree, false, -1, Hash128(), Hash128(1, 2));
                writer.AddObjectData(3, type, bytes.data(), bytes.size());
                // The same tree and bytes are stored again under another class ID, so one file
                // holds this layout under two types.
                const int32_t retired = writer.AddType(241, &tree, false, -1, Hash128(), Hash128(3, 4));
                writer.AddObjectData(4, retired, bytes.data(), bytes.size());
                if (version != 3)
                    (Save(folder, "oldlayout-v" + suffix, writer) ? written : failed)++;
            }
            // No script reference is registered with the writer here; it exists only inside the
            // object bytes.
            if (version <= 10 && version != 3)
            {
                OldBehaviour behaviour;
                TypeTree tree;
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                Describe(behaviour, tree, bytes);
                if (bigEndian)
                    SwapObjectBytes(tree, bytes.data(), bytes.size());
                SerializedFileWriter writer(version, bigEndian);
                const int32_t type = writer.AddType(114, &tree);
                writer.AddObjectData(1, type, bytes.data(), bytes.size());
                // Two objects share one type entry and the same data, which puts two records
                // behind a single type index.
                writer.AddObjectData(2, type, bytes.data(), bytes.size());
                (Save(folder, "behaviour-v" + suffix, writer) ? written : failed)++;
            }
        }
    printf("%d seed files written to %s, %d failed\n", written, folder.c_str(), failed);
    return failed == 0 ? 0 : 1;
}
