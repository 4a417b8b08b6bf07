#pragma once
// Per runtime type, the native callback of each message (inherited down the
// class tree) and the script handler; a flat bit matrix answers in one bit test
// whether a type handles a message. Built on the main thread at start-up and
// read-only afterwards.
#include <cstdint>

#include "Runtime/Core/Containers/BitArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"

class ObjectTypeRegistry;

class MessageDispatchTable
{
public:
    struct DispatchRow
    {
        dynamic_array<MessageCallback> callbacks;
        // The parameter type each native callback expects.
        dynamic_array<const ObjectTypeInfo*> parameterTypes;
        MessageCallback scriptHandler = nullptr;
        MessageQuery scriptHandlerQuery = nullptr;
    };

    MessageDispatchTable();
    MessageDispatchTable(const MessageDispatchTable&) = delete;
    MessageDispatchTable& operator=(const MessageDispatchTable&) = delete;

    // Stores both and numbers the messages.
    void Initialize(ObjectTypeRegistry* registry, const ObjectTypeInfo* rootType);
    // A second registration for the same type and message replaces the first.
    void RegisterMessageCallback(const ObjectTypeInfo* type, const MessageDescriptor& message, MessageCallback callback,
                                 const ObjectTypeInfo* parameterType);
    void RegisterScriptHandler(const ObjectTypeInfo* type, MessageCallback handler, MessageQuery query);
    // Inheritance and the bit matrix, once, after the class post-initialise callbacks.
    void BuildSupportBits();
    void Cleanup();

    // The one-bit answer; false outside the matrix.
    bool HasMessageCallback(uint32_t typeIndex, int32_t messageID) const
    {
        if (typeIndex >= uint32_t(m_RowCount) || messageID < 0 || messageID >= m_MessageCount)
            return false;
        return m_SupportBits.Test(typeIndex + size_t(m_RowCount) * size_t(messageID));
    }
    // Asks the script handler's query when the row has no native callback.
    bool HandlesMessage(uint32_t typeIndex, Object* receiver, const MessageDescriptor& message) const;
    // The row's callback for the message, else its script handler. Callers test
    // HasMessageCallback first.
    void DispatchMessage(uint32_t typeIndex, Object* receiver, int32_t messageID, MessageData& data) const;

    static const MessageDescriptor& GetDescriptor(int32_t messageID) { return *GetMessageDescriptorList()[messageID]; }
    int32_t GetRowCount() const { return m_RowCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }
    const DispatchRow* GetRow(uint32_t typeIndex) const
    {
        return typeIndex < m_Rows.size() ? &m_Rows[typeIndex] : nullptr;
    }

private:
    void EnsureRowsFor(const ObjectTypeInfo* type);

    ObjectTypeRegistry* m_Registry;
    const ObjectTypeInfo* m_RootType;
    BitArray m_SupportBits;
    dynamic_array<DispatchRow> m_Rows;
    int32_t m_RowCount;
    int32_t m_MessageCount;
};

MessageDispatchTable& GetMessageDispatchTable();
