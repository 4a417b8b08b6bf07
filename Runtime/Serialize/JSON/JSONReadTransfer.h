#pragma once
// Fills fields from JSON text. The text is parsed once into a document; each
// named field is then looked up as a member of the object being read, converted
// from whatever JSON kind it holds, and left untouched when absent. Classes run
// their own transfer function against their member's node.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/JSON/JSONMetaFlags.h"
#include "Runtime/Serialize/JSON/JSONNode.h"
#include "Runtime/Serialize/JSON/JSONValueForms.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class JSONReadTransfer : public TransferBase
{
public:
    // Fields nested deeper than this in the text make it unreadable, like a
    // syntax error: the document's own teardown recurses once per level.
    static constexpr int kMaxNestingDepth = 512;

    // In situ, strings are decoded inside text, which must outlive the reader.
    JSONReadTransfer(const char* text, TransferInstructionFlags flags, MemoryLabel label = kMemTempAlloc,
                     bool inSitu = false);
    ~JSONReadTransfer();
    JSONReadTransfer(const JSONReadTransfer&) = delete;
    JSONReadTransfer& operator=(const JSONReadTransfer&) = delete;

    static constexpr bool IsReading() { return true; }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        TransferWithTypeString(data, name, JSONTypeName<T>::Get(data), metaFlags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = 0)
    {
        FieldState state;
        if (!BeginField(name, typeName, metaFlags, state))
            return;
        TransferValue(data);
        EndField(state);
    }
    template <class T> void TransferRoot(T& object, const char*) { object.Transfer(*this); }

    template <class T> void TransferBasicData(T& data) { ReadScalar(data); }

    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        typedef typename C::value_type Element;
        size_t count = 0;
        const ArrayKind kind = BeginArray(count);
        if (kind == kArrayNull)
            ResizeForRead(data, 0);
        if (kind != kArrayElements)
            return;
        ResizeForRead(data, count);
        ArrayState state = SaveArrayState();
        size_t index = 0;
        for (Element& element : data)
        {
            if (index == count)
                break;
            EnterElement(state, index++, JSONTypeName<Element>::Get(element));
            TransferValue(element);
        }
        RestoreArrayState(state);
    }

    // Ordered maps and sets: cleared and refilled in document order.
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        size_t count = 0;
        const ArrayKind kind = BeginArray(count);
        if (kind == kArrayNull)
            data.clear();
        if (kind != kArrayElements)
            return;
        data.clear();
        ArrayState state = SaveArrayState();
        for (size_t i = 0; i < count; ++i)
        {
            Element element{};
            EnterElement(state, i, JSONTypeName<Element>::Get(element));
            TransferValue(element);
            data.insert(data.end(), element);
        }
        RestoreArrayState(state);
    }

    void SetVersion(int version) { m_DeclaredVersion = version; }
    int32_t GetDataVersion();
    bool IsCurrentVersion() { return GetDataVersion() >= m_DeclaredVersion; }
    bool IsVersion(int version) { return GetDataVersion() == version; }
    bool IsVersionAtMost(int version) { return GetDataVersion() <= version; }

    bool DidReadLastProperty() const { return m_DidRead; }

    // Raw nodes for callers that walk members themselves (JSONDocument.h).
    const JSONNode* GetMember(const char* name);
    const JSONNode* GetCurrentNode() const { return m_CurrentNode; }
    const char* GetCurrentTypeName() const { return m_CurrentTypeName; }

    // Scalar conversions of the current node; the JSON forms of references and
    // the managed-field commands build on them.
    void ReadScalar(bool& data);
    void ReadScalar(char& data);
    void ReadScalar(int8_t& data);
    void ReadScalar(uint8_t& data);
    void ReadScalar(int16_t& data);
    void ReadScalar(uint16_t& data);
    void ReadScalar(int32_t& data);
    void ReadScalar(uint32_t& data);
    void ReadScalar(int64_t& data);
    void ReadScalar(uint64_t& data);
    void ReadScalar(float& data);
    void ReadScalar(double& data);
    void ReadScalar(core::string& data);

private:
    struct VersionEntry
    {
        int32_t version;
        TransferMetaFlags metaFlags;
    };
    struct FieldState
    {
        const JSONNode* parent;
        const char* typeName;
    };
    struct ArrayState
    {
        const JSONNode* array;
        const char* typeName;
    };
    enum ArrayKind
    {
        kArrayNull,
        kArrayInvalid,
        kArrayElements,
    };

    template <class T> void TransferValue(T& data)
    {
        if constexpr (JSONValueForm<T>::kDefined)
            JSONValueForm<T>::Transfer(data, *this);
        else if constexpr (kIsJSONScalar<T>)
            ReadScalar(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    bool BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags, FieldState& state);
    void EndField(const FieldState& state);
    ArrayKind BeginArray(size_t& count);
    ArrayState SaveArrayState() const { return ArrayState{m_CurrentNode, m_CurrentTypeName}; }
    void EnterElement(const ArrayState& state, size_t index, const char* typeName);
    void RestoreArrayState(const ArrayState& state);
    const JSONNode* FindField(const JSONNode* parent, const char* name);
    const JSONNode* FindChild(const JSONNode* node, const char* name);
    TransferMetaFlags TopMetaFlags() const { return m_VersionStack.back().metaFlags; }
    template <class T> void ReadIntegerScalar(T& data, bool unsignedField);

    MemoryLabel m_MemoryLabel;
    int32_t m_DeclaredVersion;
    const char* m_CurrentTypeName;
    bool m_DidRead;
    const JSONNode* m_CurrentNode;
    dynamic_array<VersionEntry> m_VersionStack;
    uint32_t m_ElementCursor;
    struct Document;
    Document* m_Document;
};
