// The registry of type conversions used by the safe reader.
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
typedef std::pair<const char*, const char*> ConversionKey;
struct ConversionKeyLess
{
    bool operator()(const ConversionKey& a, const ConversionKey& b) const
    {
        const int stored = strcmp(a.first, b.first);
        if (stored != 0)
            return stored < 0;
        return strcmp(a.second, b.second) < 0;
    }
};
typedef std::map<ConversionKey, ConversionFunction, ConversionKeyLess,
                 stl_allocator<std::pair<const ConversionKey, ConversionFunction>, kMemSerialization>>
    ConversionMap;
} // namespace

static ConversionMap* s_Conversions = nullptr;

void CreateTypeConversionRegistry()
{
    if (s_Conversions == nullptr)
        s_Conversions = EngineNew<ConversionMap>(kMemSerialization);
}

void DestroyTypeConversionRegistry()
{
    EngineDelete(s_Conversions, kMemSerialization);
    s_Conversions = nullptr;
}

static void CreateTypeConversionRegistryHook(void*)
{
    CreateTypeConversionRegistry();
}
static void DestroyTypeConversionRegistryHook(void*)
{
    DestroyTypeConversionRegistry();
}
static RegisterRuntimeInitializeAndCleanup s_TypeConversionRegistration(CreateTypeConversionRegistryHook,
                                                                        DestroyTypeConversionRegistryHook, 0);

void RegisterTypeConversion(const char* storedType, const char* expectedType, ConversionFunction function)
{
    CreateTypeConversionRegistry();
    (*s_Conversions)[ConversionKey(storedType, expectedType)] = function;
}

ConversionFunction FindTypeConversion(const char* storedType, const char* expectedType)
{
    if (s_Conversions == nullptr)
        return nullptr;
    auto found = s_Conversions->find(ConversionKey(storedType, expectedType));
    return found == s_Conversions->end() ? nullptr : found->second;
}

static ClassIDResolverFunction s_ClassIDResolver = nullptr;

void SetClassIDResolver(ClassIDResolverFunction resolver)
{
    s_ClassIDResolver = resolver;
}

ClassIDResolverFunction GetClassIDResolver()
{
    return s_ClassIDResolver;
}
