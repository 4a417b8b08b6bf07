#pragma once
// Builds a class's type tree by running its transfer function: every field
// becomes a node with its names, width (or -1 when variable), version, meta
// flags and, when the field lies inside the object, its byte offset.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

class TypeTreeBuildTransfer : public TransferBase
{
public:
    explicit TypeTreeBuildTransfer(TypeTree& tree, TransferInstructionFlags flags = 0);

    static constexpr bool IsTypeTreeBuild() { return true; }

    // Byte offsets are recorded for fields inside these ranges (the second one
    // is a script object's managed instance).
    void SetObjectRange(const void* base, size_t size);
    void SetSecondRange(const void* base, size_t size);

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), metaFlags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = 0)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    // The object's fields under a root named "Base" with the class name as type.
    template <class T> void TransferRoot(T& object, const char* typeName)
    {
        BeginTransfer("Base", typeName, &object, 0);
        object.Transfer(*this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T&) { SetCurrentByteSize(sizeof(T)); }

    template <class C> void TransferSTLStyleArray(C&, TransferMetaFlags metaFlags = 0)
    {
        typedef typename C::value_type Element;
        DescribeArrayOf<Element>(metaFlags);
    }
    template <class Element, class C> void TransferAssociativeContainer(C&, TransferMetaFlags metaFlags = 0)
    {
        DescribeArrayOf<Element>(metaFlags);
    }

    void Align();
    void SetVersion(int version);
    void AddMetaFlag(TransferMetaFlags flags);

    void TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    void TransferTypelessDataBytes(uint32_t byteSize, const void* data);
    bool IsInTypelessData() const { return m_InTypelessData; }

    void BeginTransfer(const char* name, const char* typeName, const void* address, TransferMetaFlags metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress,
                            TransferMetaFlags metaFlags);
    void EndArrayTransfer();
    void SetCurrentByteSize(int32_t byteSize);

    TypeTreeIterator GetCurrent() const { return TypeTreeIterator(m_Tree, m_Current); }

private:
    template <class Element> void DescribeArrayOf(TransferMetaFlags metaFlags)
    {
        BeginArrayTransfer("Array", "Array", nullptr, metaFlags);
        // A temporary stands for every element; it lies outside the object, so
        // no byte offsets are recorded below the array.
        Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    void RecordByteOffset(size_t nodeIndex, const void* address);
    size_t FindLastChild(size_t nodeIndex) const;

    TypeTree* m_Tree;
    size_t m_Current; // TypeTreeIterator::kNull before the root is begun
    const char* m_ObjectBase;
    size_t m_ObjectSize;
    const char* m_SecondBase;
    size_t m_SecondSize;
    int32_t m_IndexCounter;
    bool m_InTypelessData;
};
