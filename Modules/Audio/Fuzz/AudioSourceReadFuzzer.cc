// Audio sources from any bytes: the stored record read by the binary reader, or by the type-tree
// reader as a current, a version-2 or a version-1 record (converted); then repaired, its parameters
// refreshed without a listener, written again and destroyed.
#include <cstddef>
#include <cstdint>

#include "Modules/Audio/Fuzz/AudioSourceFuzzSupport.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
// Feeds one input through a whole life of an audio source: made, filled, checked, refreshed,
// written and destroyed. The first byte picks the reader, and SafeRead serves the modes that need
// a type tree, walking the stored bytes by the tree it is given. The caller must therefore finish
// the tree, its version mark included, before SafeRead runs.
void SafeRead(AudioSource& source, const TypeTree& tree, const uint8_t* bytes, size_t size)
{
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader reader(copy);
    SafeReadTransfer transfer(tree.Root(), 0, source.GetMemoryLabel());
    transfer.InitReader(&reader, 0, copy.size());
    source.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The mode byte must exist before data[0] is read; a lone mode byte goes on with an empty
    // record.
    if (size < 1)
        return 0;
    StartAudioSourceFuzzRegistry();
    // Masking keeps the mode within 0 to 3, so any first byte is usable: 7 & 3 gives 3, the
    // version-1 record.
    const uint8_t mode = data[0] & 3;
    const uint8_t* stored = data + 1;
    const size_t storedSize = size - 1;
    AudioSource* source = NewFuzzAudioSource();
    TypeTree tree;
    if (mode == kAudioSourceFuzzBinary)
        ReadObjectBytes(*source, stored, storedSize, false, 0);
    else if (mode == kAudioSourceFuzzVersion1)
    {
        StoredAudioSourceVersion1 legacy;
        TypeTreeBuildTransfer build(tree, 0);
        build.SetObjectRange(&legacy, sizeof(legacy));
        build.TransferRoot(legacy, StoredAudioSourceVersion1::GetTypeString());
        SafeRead(*source, tree, stored, storedSize);
    }
    else
    {
        TypeTreeBuildTransfer build(tree, 0);
        source->TransferTypeTreeBuild(build);
        // The version is changed on the root node after the build has filled the tree, since the
        // node does not exist before.
        if (mode == kAudioSourceFuzzVersion2)
            tree.GetNodes()[0].m_Version = 2;
        SafeRead(*source, tree, stored, storedSize);
    }
    source->CheckConsistency();
    source->UpdateParameterCache();
    // The volatile sink keeps the compiler from dropping the sum as unused.
    volatile float sink = source->GetParameterCache().distanceAttenuation + source->GetParameterCache().spread;
    (void)sink;
    dynamic_array<uint8_t> written = WriteObjectBytes(*source, 0);
    (void)written;
    DestroyObjectImmediate(source, true);
    return 0;
}
