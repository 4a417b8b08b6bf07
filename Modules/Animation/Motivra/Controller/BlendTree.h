#pragma once
// Blend trees of a compiled controller: a flat list of nodes; an inner node blends its children by
// one or two float parameters (1D, 2D) or by one parameter per child (direct); a leaf names a clip
// by its index in the controller's clip list. Every node carries all three data records in the
// stream, whatever its blend type; the ones its type does not use are empty.
#include "Modules/Animation/Motivra/Memory/BlobTransfer.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

namespace motivra
{

enum BlendTreeType : uint32_t
{
    kBlendSimple1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
    kBlendDirect = 4
};

constexpr uint32_t kNoBlendEvent = 0xFFFFFFFFu;
constexpr uint32_t kNoClip = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_Count, m_NeighborArray, "m_NeighborArray");
    }
};

// The pair tables are indexed i + n * j for the ordered pair (i, j) of n children.
struct Blend2dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_ChildCount, m_ChildPositionArray, "m_ChildPositionArray");
        TransferOffsetArray(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        TransferOffsetArray(transfer, m_ChildPairCount, m_ChildPairVectorArray, "m_ChildPairVectorArray");
        TransferOffsetArray(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray,
                            "m_ChildPairAvgMagInvArray");
        TransferOffsetArray(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_ChildCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlendSimple1D;
    uint32_t m_BlendEventID = kNoBlendEvent;
    uint32_t m_BlendEventYID = kNoBlendEvent;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    bool IsLeaf() const { return m_ChildCount == 0; }

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferOffsetArray(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // The first version kept the thresholds on the node itself.
        if constexpr (V::IsSafeRead())
            if (transfer.IsVersion(1))
                if (Blend1dDataConstant* data = MaterializeOffsetPtr(m_Blend1dData, transfer))
                    TransferOffsetArray(transfer, data->m_ChildCount, data->m_ChildThresholdArray,
                                        "m_ChildThresholdArray");
    }
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_NodeCount, m_NodeArray, "m_NodeArray");
    }
};

} // namespace motivra
