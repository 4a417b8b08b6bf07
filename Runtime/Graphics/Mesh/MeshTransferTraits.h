/*
 * Lists, for each mesh record, the named fields that a transfer visitor walks and the order in
 * which it walks them. The visitor type is a template argument, so one Transfer body serves
 * whichever visitor it is given, and a reading visitor fills the record through the references
 * passed to it. SubMesh goes by way of StoredSubMesh, which also copes with version 1, while
 * CompressedMesh passes on its members one after another. Field order, names and Align calls
 * together make up the stored layout, so a change to one of them changes how data already written
 * is understood.
 */
#pragma once
// How the mesh's records are stored: sub-meshes (version 2; version 1 kept a
// strip flag), skin weights, packed vectors and the compressed record. Only the
// mesh transfer and its tests include this.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"

// The stored form of SubMesh (44 bytes, version 2; version 1 kept isTriStrip).
struct StoredSubMesh
{
    // Borrowed, not owned: the wrapper is a local of SerializeTraits<SubMesh>::Transfer and must
    // not outlast the record it points to.
    SubMesh* record;
    static const char* GetTypeString() { return "SubMesh"; }
    template <class V> void Transfer(V& transfer)
    {
        // Declared ahead of the fields, as the IsVersionAtMost test below chooses by version.
        transfer.SetVersion(2);
        transfer.Transfer(record->firstByte, "firstByte");
        transfer.Transfer(record->indexCount, "indexCount");
        if (transfer.IsVersionAtMost(1))
        {
            // The old flag goes through a local and not a record field: nonzero becomes a triangle
            // strip, 0 a triangle list. It stands where topology stands in version 2, so the
            // fields after it follow in the same order for both.
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            record->topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
        else
            transfer.Transfer(record->topology, "topology");
        transfer.Transfer(record->firstVertex, "firstVertex");
        transfer.Transfer(record->vertexCount, "vertexCount");
        transfer.Transfer(record->localAABB, "localAABB");
    }
};

// The 32 bytes are four weights and then four bone indices of 4 bytes each; weight[i] belongs to
// boneIndex[i].
template <> struct SerializeTraits<BoneWeights4> : SerializeTraitsForValueType<BoneWeights4, 32>
{
    static const char* GetTypeString(const BoneWeights4* = nullptr) { return "BoneWeights4"; }
    template <class V> static void Transfer(BoneWeights4& data, V& transfer)
    {
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

template <> struct SerializeTraits<SubMesh> : SerializeTraitsForValueType<SubMesh, 44>
{
    static const char* GetTypeString(const SubMesh* = nullptr) { return "SubMesh"; }
    template <class V> static void Transfer(SubMesh& data, V& transfer)
    {
        StoredSubMesh stored{&data};
        stored.Transfer(transfer);
    }
};

template <> struct SerializeTraits<PackedFloatVector> : SerializeTraitsForValueType<PackedFloatVector, 14>
{
    static const char* GetTypeString(const PackedFloatVector* = nullptr) { return "PackedBitVector"; }
    template <class V> static void Transfer(PackedFloatVector& data, V& transfer)
    {
        // Counts items, not bytes: the bytes needed follow from this count times m_BitSize,
        // rounded up.
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Range, "m_Range");
        transfer.Transfer(data.m_Start, "m_Start");
        transfer.Transfer(data.m_Data, "m_Data");
        // Packed bytes can end at any length, so the next field needs an aligned start; the one
        // after m_BitSize does the same for whatever follows the vector.
        transfer.Align();
        transfer.Transfer(data.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

template <> struct SerializeTraits<PackedIntVector> : SerializeTraitsForValueType<PackedIntVector, 9>
{
    // Shares its type name with the float form but stores no range or start, as its values are the
    // packed bits themselves.
    static const char* GetTypeString(const PackedIntVector* = nullptr) { return "PackedBitVector"; }
    template <class V> static void Transfer(PackedIntVector& data, V& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(data.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

template <> struct SerializeTraits<CompressedMesh> : SerializeTraitsForValueType<CompressedMesh, 4>
{
    static const char* GetTypeString(const CompressedMesh* = nullptr) { return "CompressedMesh"; }
    template <class V> static void Transfer(CompressedMesh& data, V& transfer)
    {
        transfer.Transfer(data.m_Vertices, "m_Vertices");
        transfer.Transfer(data.m_UV, "m_UV");
        transfer.Transfer(data.m_Normals, "m_Normals");
        transfer.Transfer(data.m_Tangents, "m_Tangents");
        transfer.Transfer(data.m_Weights, "m_Weights");
        transfer.Transfer(data.m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(data.m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(data.m_FloatColors, "m_FloatColors");
        transfer.Transfer(data.m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(data.m_Triangles, "m_Triangles");
        transfer.Transfer(data.m_UVInfo, "m_UVInfo");
    }
};

