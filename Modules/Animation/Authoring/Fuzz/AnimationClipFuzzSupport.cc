// The clip fuzzer's world and reader.
#include "Modules/Animation/Authoring/Fuzz/AnimationClipFuzzSupport.h"

#include <cstring>

#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

// Builds animation clips from raw bytes through one of two readers that a mode byte selects. The
// world is created once, kept in a static and never freed here, and callers set it up before
// asking NewFuzzClip for an object. FuzzTransferFlags is shared with the code that writes clips,
// so bytes and reader can agree on the transfer flags.
void EnsureClipFuzzWorld()
{
    static GameObjectWorld* world = new GameObjectWorld({&kDidModifyMotionMessage, &kDidDeleteMotionMessage}, nullptr,
                                                        &RegisterClipAuthoringClasses);
    (void)world;
}

AnimationClip* NewFuzzClip()
{
    return NewObject<AnimationClip>();
}

uint32_t FuzzTransferFlags(uint8_t mode)
{
    return (mode & 2) != 0 ? kTransferSkipCompressedRotationCurves : 0;
}

void ReadFuzzClip(AnimationClip& clip, uint8_t mode, const uint8_t* bytes, size_t size)
{
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    const uint32_t flags = FuzzTransferFlags(mode);
    if ((mode & 1) == 0)
    {
        BinaryReadTransfer transfer(flags, clip.GetMemoryLabel());
        transfer.GetCachedReader().Init(&source, 0, copy.size());
        clip.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        return;
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, flags);
    clip.TransferTypeTreeBuild(build);
    // Only the converting reader gets here, so bits 2-3 count only when bit 0 is set: mode 5 gives
    // variant 1, mode 9 variant 2 and mode 13 variant 3, while mode 4 has already returned above.
    const int variant = (mode >> 2) & 3;
    dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    // Only the version number on the root node changes; the tree still describes the current
    // fields.
    if (variant == 1 || variant == 2)
        nodes[0].m_Version = int16_t(variant == 1 ? 5 : 4);
    if (variant == 3)
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::strcmp(TypeTreeIterator(&tree, i).Type(), "GenericBinding") == 0)
                nodes[i].m_Version = 1;
    SafeReadTransfer transfer(tree.Root(), flags, clip.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    clip.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}
