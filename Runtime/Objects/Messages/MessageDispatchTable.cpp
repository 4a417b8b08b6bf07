// Building the message dispatch table and dispatching through it.
#include "Runtime/Objects/Messages/MessageDispatchTable.h"

#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// An empty table: lookups find no rows until callbacks are registered. The registry stays null
// until Initialize, and BuildSupportBits inherits nothing without it.
MessageDispatchTable::MessageDispatchTable()
    : m_Registry(nullptr), m_RootType(nullptr), m_SupportBits(kMemPermanent), m_Rows(kMemBaseObject), m_RowCount(0),
      m_MessageCount(0)
{
}

// Has to run before callbacks are registered, because the message IDs assigned here are the
// indices into each row. Renumbering later would leave filled rows pointing at the wrong messages.
void MessageDispatchTable::Initialize(ObjectTypeRegistry* registry, const ObjectTypeInfo* rootType)
{
    m_Registry = registry;
    m_RootType = rootType;
    AssignMessageIDs();
}

// Takes the larger of two ends. With a root at index 5 and a descendantCount of 10, the root's end
// is 15: a type at index 8 gives 15 rows, a type at index 20 gives 21. Rows are only added here.
// The resize may move them, so callers take a row reference after this call, not before.
void MessageDispatchTable::EnsureRowsFor(const ObjectTypeInfo* type)
{
    // The rows cover the root type's subtree and the registering type.
    size_t rows = type->runtimeTypeIndex + size_t(1);
    if (m_RootType != nullptr && m_RootType->IsRegisteredAndNumbered())
    {
        const size_t rootEnd = size_t(m_RootType->runtimeTypeIndex) + m_RootType->descendantCount;
        if (rootEnd > rows)
            rows = rootEnd;
    }
    if (m_Rows.size() < rows)
        m_Rows.resize(rows);
}

// Both arrays grow together and the new cells are null, meaning no callback and no declared
// parameter type. Message ID 4 needs a count of 5. A row may stay shorter than the message count,
// so readers check the size first.
static void GrowRow(MessageDispatchTable::DispatchRow& row, size_t count)
{
    if (row.callbacks.size() < count)
        row.callbacks.resize_initialized(count, nullptr);
    if (row.parameterTypes.size() < count)
        row.parameterTypes.resize_initialized(count, nullptr);
}

void MessageDispatchTable::RegisterMessageCallback(const ObjectTypeInfo* type, const MessageDescriptor& message,
                                                   MessageCallback callback, const ObjectTypeInfo* parameterType)
{
    AssertMsg(type != nullptr && type->IsRegisteredAndNumbered() && message.messageID >= 0,
              "Message callbacks are registered for numbered types and numbered messages");
    // Repeats the asserted condition, so a bad registration is ignored, not written out of range,
    // where the assertion does not stop the program.
    if (type == nullptr || !type->IsRegisteredAndNumbered() || message.messageID < 0)
        return;
    EnsureRowsFor(type);
    DispatchRow& row = m_Rows[type->runtimeTypeIndex];
    GrowRow(row, size_t(message.messageID) + 1);
    // A second registration for the same type and message replaces the first. A null parameter
    // type means that BuildSupportBits has nothing to compare.
    row.callbacks[message.messageID] = callback;
    row.parameterTypes[message.messageID] = parameterType;
}

// One handler serves all script messages of the type. It is stored with its query, which
// HandlesMessage needs in order to ask a particular receiver.
void MessageDispatchTable::RegisterScriptHandler(const ObjectTypeInfo* type, MessageCallback handler,
                                                 MessageQuery query)
{
    AssertMsg(type != nullptr && type->IsRegisteredAndNumbered(), "Script handlers are registered for numbered types");
    if (type == nullptr || !type->IsRegisteredAndNumbered())
        return;
    EnsureRowsFor(type);
    DispatchRow& row = m_Rows[type->runtimeTypeIndex];
    row.scriptHandler = handler;
    row.scriptHandlerQuery = query;
}

// Fills only the gaps, so the row's own callbacks win, and so does the nearest ancestor when
// ancestors are applied from the direct base upwards. A callback moves with its parameter type,
// and a handler with its query; mixing them from different classes would check or ask the wrong
// one.
static void InheritFrom(MessageDispatchTable::DispatchRow& row, const MessageDispatchTable::DispatchRow& ancestor)
{
    const size_t count =
        row.callbacks.size() > ancestor.callbacks.size() ? row.callbacks.size() : ancestor.callbacks.size();
    GrowRow(row, count);
    for (size_t id = 0; id < ancestor.callbacks.size(); ++id)
    {
        if (row.callbacks[id] == nullptr && ancestor.callbacks[id] != nullptr)
        {
            row.callbacks[id] = ancestor.callbacks[id];
            row.parameterTypes[id] = ancestor.parameterTypes[id];
        }
    }
    if (row.scriptHandler == nullptr)
    {
        row.scriptHandler = ancestor.scriptHandler;
        row.scriptHandlerQuery = ancestor.scriptHandlerQuery;
    }
}

// The type given at registration comes first in the text and the message's own type second. The
// first must not be null; the caller checks that.
static void ReportParameterMismatch(const MessageDescriptor& message, size_t typeIndex, const ObjectTypeInfo* expected)
{
    char text[1024];
    snprintf(text, sizeof(text),
             "The message: %s in the class with type index: %d uses a parameter type that is different from the "
             "message's parameter type: %s != %s.",
             message.messageName, static_cast<int>(typeIndex), expected->className,
             message.parameterType != nullptr ? message.parameterType->className : "null");
    ErrorString(text);
}

// Runs after the registrations, in two passes: the first copies inherited callbacks into each row,
// the second turns the finished rows into one bit for each pair of type and message. A callback
// registered later has no bit until this runs again.
void MessageDispatchTable::BuildSupportBits()
{
    // Increasing index: a base's row comes before its subclasses' rows, but each
    // row walks its own ancestors, so nearer ancestors win either way.
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        const ObjectTypeInfo* type =
            m_Registry != nullptr ? m_Registry->GetTypeByRuntimeTypeIndex(uint32_t(i)) : nullptr;
        if (type == nullptr)
            continue;
        for (const ObjectTypeInfo* ancestor = type->base; ancestor != nullptr; ancestor = ancestor->base)
        {
            // An ancestor beyond the last row has registered nothing, so there is nothing to
            // inherit from it.
            if (ancestor->runtimeTypeIndex < m_Rows.size())
                InheritFrom(m_Rows[i], m_Rows[ancestor->runtimeTypeIndex]);
        }
    }

    const MessageDescriptorList& messages = GetMessageDescriptorList();
    m_RowCount = static_cast<int32_t>(m_Rows.size());
    m_MessageCount = static_cast<int32_t>(messages.size());
    // Emptied first so that no bit from an earlier build is carried over.
    m_SupportBits.Resize(0);
    m_SupportBits.Resize(size_t(m_RowCount) * size_t(m_MessageCount), false);

    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        const DispatchRow& row = m_Rows[i];
        for (int32_t id = 0; id < m_MessageCount; ++id)
        {
            const MessageDescriptor& message = *messages[id];
            const bool hasCallback = size_t(id) < row.callbacks.size() && row.callbacks[id] != nullptr;
            // A native callback counts for any message, a script handler only for messages marked
            // kSendToScripts.
            bool handles = hasCallback || (row.scriptHandler != nullptr && (message.options & kSendToScripts) != 0);
            if (handles && size_t(id) < row.parameterTypes.size())
            {
                const ObjectTypeInfo* expected = row.parameterTypes[id];
                // Inherited callbacks are checked in every row that received them, so one wrong
                // registration on a base class is reported for its subclasses as well.
                if (expected != nullptr && expected != message.parameterType)
                {
                    ReportParameterMismatch(message, i, expected);
                    handles = false;
                }
            }
            if (handles)
                m_SupportBits.Set(i + size_t(m_RowCount) * size_t(id));
        }
    }
}

// Answers for one receiver, where the support bits answer for its whole type. A native callback
// settles it at once; otherwise the script query decides, and a handler without a query counts as
// not handling the message.
bool MessageDispatchTable::HandlesMessage(uint32_t typeIndex, Object* receiver, const MessageDescriptor& message) const
{
    const DispatchRow* row = GetRow(typeIndex);
    if (row == nullptr || message.messageID < 0)
        return false;
    if (size_t(message.messageID) < row->callbacks.size() && row->callbacks[message.messageID] != nullptr)
        return true;
    if (row->scriptHandler != nullptr && (message.options & kSendToScripts) != 0 && row->scriptHandlerQuery != nullptr)
    {
        // The query is about the message as such, so it gets data without a type or value.
        MessageData empty;
        return row->scriptHandlerQuery(receiver, message.messageID, empty);
    }
    return false;
}

// A native callback takes precedence and the script handler is called only in its absence, so one
// dispatch makes at most one call. Data goes by reference, so the caller sees what the callback
// changes in it. Unknown rows and unnumbered messages are ignored.
void MessageDispatchTable::DispatchMessage(uint32_t typeIndex, Object* receiver, int32_t messageID,
                                           MessageData& data) const
{
    const DispatchRow* row = GetRow(typeIndex);
    if (row == nullptr || messageID < 0)
        return;
    if (size_t(messageID) < row->callbacks.size() && row->callbacks[messageID] != nullptr)
        row->callbacks[messageID](receiver, messageID, data);
    else if (row->scriptHandler != nullptr)
        row->scriptHandler(receiver, messageID, data);
}

// The registry and root type are kept, but callbacks, handlers and bits are gone and have to be
// registered and built again before the next dispatch.
void MessageDispatchTable::Cleanup()
{
    m_Rows.clear_dealloc();
    m_SupportBits.Resize(0);
    m_RowCount = 0;
    m_MessageCount = 0;
}

MessageDispatchTable& GetMessageDispatchTable()
{
    // Made on the first call, so code running during static initialisation can already use it.
    static MessageDispatchTable s_Table;
    return s_Table;
}
