/*
 * Each Transfer call opens a temporary node, makes it current, lets the value fill it, then moves
 * it into its parent and makes the parent current again. Nested values come back through Transfer
 * on the same visitor, so the call stack mirrors the nesting of the document. Meta flags follow on
 * a stack of their own, where each level adds to what it inherits. Members keep the order in which
 * fields are transferred.
 */
#pragma once
// Turns fields into a JSON document: every named field becomes a member of the
// object that stands for the object being written, every class a nested
// object, every container an array. OutputToString renders the document.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/JSON/JSONMetaFlags.h"
#include "Runtime/Serialize/JSON/JSONNode.h"
#include "Runtime/Serialize/JSON/JSONValueForms.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class JSONAllocator;

class JSONWriteTransfer : public TransferBase
{
public:
    explicit JSONWriteTransfer(TransferInstructionFlags flags = 0);
    ~JSONWriteTransfer();
    JSONWriteTransfer(const JSONWriteTransfer&) = delete;
    JSONWriteTransfer& operator=(const JSONWriteTransfer&) = delete;

    static constexpr bool IsWriting() { return true; }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        // Both flags are needed to drop a field: one on the field, one on the writer. A dropped
        // field leaves no member at all, not even a null.
        if ((metaFlags & kExcludeFromJSONFlag) != 0 && HasFlag(kTransferSkipJSONExcluded))
            return;
        // m_CurrentNode points into this local storage while the value is transferred, so
        // BeginField and EndField must stay in the same scope.
        JSONNodeStorage temporary;
        JSONNode* parent = BeginField(metaFlags, temporary);
        TransferValue(data);
        EndField(parent, name, temporary);
    }
    // The type name only helps the reader find old member names, so it is ignored here.
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <class T> void TransferRoot(T& object, const char*) { object.Transfer(*this); }

    template <class T> void TransferBasicData(T& data) { WriteScalar(data); }

    // The name "data" never reaches the text, because EndField drops names under an array. An
    // empty container still gives [].
    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        BeginArray();
        for (auto& element : data)
            Transfer(element, "data");
    }
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        BeginArray();
        for (const auto& element : data)
        {
            // Keys of ordered containers are const; the writer only reads them.
            Element copy(element);
            Transfer(copy, "data");
        }
    }

    // Adds "serializedVersion" as a string to the object being written.
    void SetVersion(int version);

    void OutputToString(core::string& output, bool pretty = false) const;

    // For callers that assemble one document from several writers (JSONDocument.h).
    JSONNode* GetRootNode();
    JSONAllocator& GetAllocator();

    void WriteScalar(bool data);
    void WriteScalar(char data);
    void WriteScalar(int8_t data);
    void WriteScalar(uint8_t data);
    void WriteScalar(int16_t data);
    void WriteScalar(uint16_t data);
    void WriteScalar(int32_t data);
    void WriteScalar(uint32_t data);
    void WriteScalar(int64_t data);
    void WriteScalar(uint64_t data);
    void WriteScalar(float data);
    void WriteScalar(double data);
    void WriteScalar(const core::string& data);

private:
    // The JSON form is tested first so that it wins over the type's SerializeTraits transfer, as
    // for PackedColorRGBA, which becomes four members here.
    template <class T> void TransferValue(T& data)
    {
        if constexpr (JSONValueForm<T>::kDefined)
            JSONValueForm<T>::Transfer(data, *this);
        else if constexpr (kIsJSONScalar<T>)
            WriteScalar(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    JSONNode* BeginField(TransferMetaFlags metaFlags, JSONNodeStorage& temporary);
    void EndField(JSONNode* parent, const char* name, JSONNodeStorage& temporary);
    void BeginArray();
    void WriteInteger64(const void* bytes8, bool isSigned);

    // One entry per open field above a base of 0, each already combined with its parents' flags,
    // so back() is all a scalar needs to look at.
    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    // The node being filled: the document's root between fields, otherwise a temporary on the
    // stack of an open Transfer call.
    JSONNode* m_CurrentNode;
    struct Document;
    Document* m_Document;
};
