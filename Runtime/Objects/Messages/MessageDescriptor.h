#pragma once
// Engine messages: named notifications to the components of a game object. Each
// is defined once, statically, by the subsystem that sends it; at engine start
// the list is checked, sorted (mask messages first, then by name) and numbered.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct ObjectTypeInfo;

enum MessageOptions : int32_t
{
    // Components without a native callback get it through their script handler.
    kSendToScripts = 1,
    // The script handler skips disabled behaviours.
    kSkipDisabled = 4,
    // One of the mask messages: IDs 0 to n - 1, one bit each in a 32-bit mask.
    kUseMessageMask = 8,
};

struct MessageDescriptor
{
    // Static storage only: the descriptor adds itself to the global list (and, outside a test scope,
    // to the process's chain, from which the list is made again after the runtime cleanup freed it).
    MessageDescriptor(const char* name, int32_t options, const ObjectTypeInfo* parameterType = nullptr,
                      const char* scriptParameterName = nullptr);
    MessageDescriptor(const MessageDescriptor&) = delete;
    MessageDescriptor& operator=(const MessageDescriptor&) = delete;

    const char* messageName;
    const char* scriptParameterName;
    // -1 until numbered.
    int32_t messageID;
    const ObjectTypeInfo* parameterType;
    int32_t options;
    // The next descriptor made outside a test scope, in the order they were made.
    MessageDescriptor* nextInProcess;
};

typedef dynamic_array<MessageDescriptor*> MessageDescriptorList;

// After numbering, entry i is the descriptor with ID i.
MessageDescriptorList& GetMessageDescriptorList();
// Descriptors with kUseMessageMask (known after numbering).
int32_t GetMessageMaskCount();
// Reports conflicting same-named definitions, sorts and numbers the list.
void AssignMessageIDs();

// Tests: an empty descriptor list for the scope's lifetime; descriptors made in
// the scope join it. The process's own list is put back afterwards.
class MessageDescriptorListTestScope
{
public:
    MessageDescriptorListTestScope();
    ~MessageDescriptorListTestScope();
    MessageDescriptorListTestScope(const MessageDescriptorListTestScope&) = delete;
    MessageDescriptorListTestScope& operator=(const MessageDescriptorListTestScope&) = delete;

private:
    MessageDescriptorList* m_SavedList;
    int32_t m_SavedMaskCount;
};
