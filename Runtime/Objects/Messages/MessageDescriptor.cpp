// The global descriptor list and the numbering of messages.
#include "Runtime/Objects/Messages/MessageDescriptor.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/CoreString.h"

// Created by the first descriptor, possibly during static initialisation, and again on first use
// after the runtime cleanup freed it.
static MessageDescriptorList* s_MessageDescriptors = nullptr;
static int32_t s_MessageMaskCount = 0;
// The descriptors are made once, by static initialisers, but an engine may start again in the same
// process after its cleanup: the chain keeps them, outside any allocation, for the next list.
static MessageDescriptor* s_FirstInProcess = nullptr;
static MessageDescriptor** s_NextInProcessLink = &s_FirstInProcess;
// Descriptors made while a test scope is open belong to that scope's list alone.
static int32_t s_OpenTestScopes = 0;

static MessageDescriptorList* CreateDescriptorList()
{
    return EngineNew<MessageDescriptorList>(kMemDynamicArray, kMemDynamicArray);
}

MessageDescriptor::MessageDescriptor(const char* name, int32_t messageOptions, const ObjectTypeInfo* type,
                                     const char* scriptParameter)
    : messageName(name), scriptParameterName(scriptParameter), messageID(-1), parameterType(type),
      options(messageOptions), nextInProcess(nullptr)
{
    const bool inProcess = s_OpenTestScopes == 0;
    if (inProcess)
    {
        *s_NextInProcessLink = this;
        s_NextInProcessLink = &nextInProcess;
    }
    // A list made now is made from the chain, this descriptor included.
    const bool listMadeFromChain = inProcess && s_MessageDescriptors == nullptr;
    MessageDescriptorList& list = GetMessageDescriptorList();
    if (!listMadeFromChain)
        list.push_back(this);
}

MessageDescriptorList& GetMessageDescriptorList()
{
    if (s_MessageDescriptors == nullptr)
    {
        s_MessageDescriptors = CreateDescriptorList();
        for (MessageDescriptor* descriptor = s_FirstInProcess; descriptor != nullptr;
             descriptor = descriptor->nextInProcess)
            s_MessageDescriptors->push_back(descriptor);
    }
    return *s_MessageDescriptors;
}

int32_t GetMessageMaskCount()
{
    return s_MessageMaskCount;
}

static void FreeDescriptorListHook(void*)
{
    EngineDelete(s_MessageDescriptors, kMemDynamicArray);
    s_MessageDescriptors = nullptr;
    s_MessageMaskCount = 0;
    // Numbered again at the next start.
    for (MessageDescriptor* descriptor = s_FirstInProcess; descriptor != nullptr;
         descriptor = descriptor->nextInProcess)
        descriptor->messageID = -1;
}

static RegisterRuntimeInitializeAndCleanup s_DescriptorListCleanup(nullptr, &FreeDescriptorListHook, 0);

static bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

static void ReportDefinitionConflict(const char* name)
{
    core::string message("There are conflicting definitions of the message: ", kMemTempAlloc);
    message += name;
    message += ". The parameter of one message has to be the same across all definitions of that message.";
    ErrorString(message.c_str());
}

// The three checks are independent: a definition may be reported more than once.
static void ReportConflicts(const MessageDescriptor& first, const MessageDescriptor& other)
{
    if (first.parameterType != other.parameterType)
        ReportDefinitionConflict(first.messageName);
    if (!SameText(first.scriptParameterName, other.scriptParameterName))
        ReportDefinitionConflict(first.messageName);
    if (first.options != other.options)
    {
        core::string message("There are conflicting options of the message: ", kMemTempAlloc);
        message += first.messageName;
        ErrorString(message.c_str());
    }
}

void AssignMessageIDs()
{
    MessageDescriptorList& list = GetMessageDescriptorList();

    // Same-named definitions are compared with the first one of that name.
    dynamic_array<MessageDescriptor*> byName(list.begin(), list.end(), kMemTempAlloc);
    std::stable_sort(byName.begin(), byName.end(),
                     [](const MessageDescriptor* a, const MessageDescriptor* b)
                     { return strcmp(a->messageName, b->messageName) < 0; });
    for (size_t i = 1, first = 0; i < byName.size(); ++i)
    {
        if (strcmp(byName[first]->messageName, byName[i]->messageName) != 0)
            first = i;
        else
            ReportConflicts(*byName[first], *byName[i]);
    }

    std::stable_sort(list.begin(), list.end(),
                     [](const MessageDescriptor* a, const MessageDescriptor* b)
                     {
                         const bool aMask = (a->options & kUseMessageMask) != 0;
                         const bool bMask = (b->options & kUseMessageMask) != 0;
                         if (aMask != bMask)
                             return aMask;
                         return strcmp(a->messageName, b->messageName) < 0;
                     });

    int32_t maskCount = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->messageID = static_cast<int32_t>(i);
        if (list[i]->options & kUseMessageMask)
            ++maskCount;
    }
    s_MessageMaskCount = maskCount;
}

MessageDescriptorListTestScope::MessageDescriptorListTestScope()
    : m_SavedList(s_MessageDescriptors), m_SavedMaskCount(s_MessageMaskCount)
{
    ++s_OpenTestScopes;
    s_MessageDescriptors = CreateDescriptorList();
    s_MessageMaskCount = 0;
}

MessageDescriptorListTestScope::~MessageDescriptorListTestScope()
{
    --s_OpenTestScopes;
    EngineDelete(s_MessageDescriptors, kMemDynamicArray);
    s_MessageDescriptors = m_SavedList;
    s_MessageMaskCount = m_SavedMaskCount;
}
