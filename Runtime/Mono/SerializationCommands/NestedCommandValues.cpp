// Nested command ranges as values for the member-finding visitors.
#include "Runtime/Mono/SerializationCommands/NestedCommandValues.h"

#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"

// Runs nested command ranges for visitors, once for a nested class or once per element of a
// managed array. The sequence keeps its element list in step with the holder's array, and an
// element carries just a back pointer and an index, so the sequence must stay at one address while
// its elements are in use.
void NestedCommandValue::RunNested()
{
    RunNestedCommands(count, *outer, *nested);
    ran = true;
}

NestedCommandSequence::NestedCommandSequence(const SerializationCommandArgs& args, CommandRunState& state,
                                             ManagedArrayHolder& holder, const char* elementName,
                                             bool startWithHolder)
    : m_Args(args), m_State(state), m_Holder(holder), m_ElementName(elementName)
{
    // An absent or empty array is left untouched and gives a sequence of size 0.
    if (startWithHolder && holder.array != nullptr && holder.count > 0)
        resize(static_cast<size_t>(holder.count));
}

void NestedCommandSequence::resize(size_t count)
{
    ResizeManagedArrayHolder(m_Holder, m_Args.valueClass, static_cast<int32_t>(count));
    // If the holder has no array after the resize, no elements are kept, whatever count was asked
    // for.
    const size_t kept = m_Holder.array != nullptr ? count : 0;
    m_Elements.resize(kept);
    for (size_t i = 0; i < kept; ++i)
    {
        m_Elements[i].sequence = this;
        m_Elements[i].index = static_cast<int32_t>(i);
    }
}

void NestedCommandSequence::RunElement(int32_t index)
{
    if (m_Holder.array == nullptr || index >= m_Holder.count)
        return;
    CommandRunState element = GetElementState(m_Args, m_State, m_Holder, index);
    // Every element runs the same range; the enclosing list moves past it once.
    const CommandCursor saved = *m_State.cursor;
    RunNestedCommands(m_Args.nestedCommandCount, m_State, element);
    *m_State.cursor = saved;
}
