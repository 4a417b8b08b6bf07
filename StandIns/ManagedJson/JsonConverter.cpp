/*
 * Defines the managed base class for converters and the static helpers that call one. The base
 * methods are defaults registered as virtual; Accepts and Write look up the base method once and
 * dispatch it on the converter they are given, so a subclass's override runs.
 */
#include "StandIns/ManagedJson/JsonConverter.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/JsonReader.h"
#include "StandIns/ManagedJson/JsonSerializer.h"
#include "StandIns/ManagedJson/JsonWriter.h"

KestromClass* JsonConverter::ManagedClass()
{
    // Defined once, on the first call. The method names given here must match those that Accepts
    // and Write look up.
    static KestromClass* s_Class = ManagedClassDefinition<JsonConverter>(JsonImage(), kJsonNamespace, "JsonConverter",
                                                                         nullptr, kKestromClassAbstract, 0x100081)
                                       .Method<&JsonConverter::CanConvert>("CanConvert", kKestromMethodVirtual)
                                       .Method<&JsonConverter::get_CanRead>("get_CanRead", kKestromMethodVirtual)
                                       .Method<&JsonConverter::get_CanWrite>("get_CanWrite", kKestromMethodVirtual)
                                       .Method<&JsonConverter::ReadJson>("ReadJson", kKestromMethodVirtual)
                                       .Method<&JsonConverter::WriteJson>("WriteJson", kKestromMethodVirtual)
                                       .Done();
    return s_Class;
}

bool JsonConverter::CanConvert(ManagedSystemType*)
{
    // The base converter accepts no type, so a subclass that leaves this alone is never chosen
    // through Accepts.
    return false;
}

bool JsonConverter::get_CanRead()
{
    // Both directions are claimed by default although the base bodies raise; a converter for one
    // direction has to override the getter of the other.
    return true;
}

bool JsonConverter::get_CanWrite()
{
    return true;
}

KestromObject* JsonConverter::ReadJson(JsonReader*, ManagedSystemType*, KestromObject*, JsonSerializer*)
{
    // Raises a managed exception, which is why no return value follows.
    KestromThrowCorlib("NotImplementedException", "The converter does not read.");
}

void JsonConverter::WriteJson(JsonWriter*, KestromObject*, JsonSerializer*)
{
    KestromThrowCorlib("NotImplementedException", "The converter does not write.");
}

bool JsonConverter::Accepts(JsonConverter* converter, ManagedSystemType* objectType)
{
    static KestromMethod* s_CanConvert = ManagedMethodNamed(ManagedClass(), "CanConvert");
    // Dispatch goes by the class of the converter object; without it the base body would answer
    // false for every converter.
    return ManagedVirtualCall<bool>(converter, s_CanConvert, objectType);
}

void JsonConverter::Write(JsonConverter* converter, JsonWriter* writer, KestromObject* value,
                          JsonSerializer* serializer)
{
    // The lookup is kept in a static, so only the first call pays for the search by name.
    static KestromMethod* s_WriteJson = ManagedMethodNamed(ManagedClass(), "WriteJson");
    ManagedVirtualCall<void>(converter, s_WriteJson, writer, value, serializer);
}

namespace
{
// Gives the registrar a way to define the class even if no C++ code asks for it; ManagedClass
// keeps its result, so repeated calls return the same class.
const KestromImageRegistrar s_JsonConverterRegistrar([] { JsonConverter::ManagedClass(); });
} // namespace
