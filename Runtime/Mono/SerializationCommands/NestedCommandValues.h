#pragma once
// Nested command ranges presented as ordinary values, for visitors that find
// members by name: a nested class is a class whose transfer runs its commands,
// an array of them a sequence of such elements.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommand.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

// Runs the nested commands when the visitor reaches the member; a reader that
// does not find it never runs them (ran stays false).
struct NestedCommandValue
{
    CommandRunState* outer = nullptr;
    CommandRunState* nested = nullptr;
    int32_t count = 0;
    bool ran = false;

    static const char* GetTypeString() { return "Generic Mono"; }
    template <class V> void Transfer(V&)
    {
        RunNested();
    }
    void RunNested();
};

class NestedCommandSequence;
struct NestedCommandElement
{
    NestedCommandSequence* sequence = nullptr;
    int32_t index = 0;

    template <class V> void Transfer(V&);
};

// The elements of the holder's managed array; resizing resizes the array
// (kept at an unchanged count, else replaced).
class NestedCommandSequence
{
public:
    typedef NestedCommandElement value_type;

    NestedCommandSequence(const SerializationCommandArgs& args, CommandRunState& state, ManagedArrayHolder& holder,
                          const char* elementName, bool startWithHolder);
    size_t size() const { return m_Elements.size(); }
    void resize(size_t count);
    NestedCommandElement* data() { return m_Elements.data(); }
    NestedCommandElement* begin() { return m_Elements.begin(); }
    NestedCommandElement* end() { return m_Elements.end(); }
    const char* GetElementName() const { return m_ElementName; }
    void RunElement(int32_t index);

private:
    const SerializationCommandArgs& m_Args;
    CommandRunState& m_State;
    ManagedArrayHolder& m_Holder;
    const char* m_ElementName;
    dynamic_array<NestedCommandElement> m_Elements{kMemTempAlloc};
};

template <class V> void NestedCommandElement::Transfer(V&)
{
    sequence->RunElement(index);
}

template <> struct SerializeTraits<NestedCommandElement>
{
    static const char* GetTypeString(const NestedCommandElement* element = nullptr)
    {
        return element != nullptr && element->sequence != nullptr ? element->sequence->GetElementName()
                                                                  : "Generic Mono";
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 1;
    template <class V> static void Transfer(NestedCommandElement& data, V& transfer) { data.Transfer(transfer); }
};

template <> struct SerializeTraits<NestedCommandSequence> : SerializeTraitsForVector<NestedCommandSequence>
{
};
