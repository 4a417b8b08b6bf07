// libFuzzer target: the input is opened as an archive held in memory; when it
// opens, the start of its data is read (which teaches legacy web archives their
// directory) and then every file of the directory, in pieces, both in order and
// backwards, through the reader's block cache.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"

namespace
{
const uint64_t kPiece = 65536;
// Archives may announce far more data than they hold; a bound keeps one input quick.
const uint64_t kMaxBytesPerInput = 8u << 20;

void ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size, uint64_t& budget,
               std::vector<uint8_t>& buffer)
{
    for (uint64_t done = 0; done < size && budget > 0;)
    {
        const uint64_t want = std::min(std::min(kPiece, size - done), budget);
        uint64_t got = 0;
        if (!reader.Read(offset + done, want, buffer.data(), &got) || got == 0)
            return;
        done += got;
        budget -= got;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveStorageReader* reader = EngineNew<ArchiveStorageReader>(kMemFile, kMemFile);
    if (reader->OpenMemory(data, size) == 0)
    {
        // One buffer for every input: a fresh one costs a page fault per page each time.
        static std::vector<uint8_t> buffer(kPiece);
        uint64_t budget = kMaxBytesPerInput;
        ReadRange(*reader, 0, 4 * kPiece, budget, buffer);
        const ArchiveNodeList nodes = reader->GetNodes();
        for (const ArchiveNode& node : nodes)
            ReadRange(*reader, node.offset, node.size, budget, buffer);
        for (size_t i = nodes.size(); i-- > 0 && budget > 0;)
            if (nodes[i].size > 1)
                ReadRange(*reader, nodes[i].offset + nodes[i].size / 2, 1, budget, buffer);
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
