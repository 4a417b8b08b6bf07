/*
 * Defines the settings class and makes instances with an empty converter list. A serializer keeps
 * such an object, and the text calls pass one to the walk options; the accessors in the header
 * read and write the fields directly.
 */
#include "StandIns/ManagedJson/JsonSettings.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonImage.h"

KestromClass* JsonSerializerSettings::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<JsonSerializerSettings>(JsonImage(), kJsonNamespace, "JsonSerializerSettings", nullptr)
            .Field<&JsonSerializerSettings::m_TypeNameHandling>("m_TypeNameHandling", kKestromFieldPrivate)
            .Field<&JsonSerializerSettings::m_Formatting>("m_Formatting", kKestromFieldPrivate)
            .Field<&JsonSerializerSettings::m_Converters>("m_Converters", kKestromFieldPrivate)
            .Method<&JsonSerializerSettings::get_TypeNameHandling>("get_TypeNameHandling")
            .Method<&JsonSerializerSettings::set_TypeNameHandling>("set_TypeNameHandling")
            .Method<&JsonSerializerSettings::get_Formatting>("get_Formatting")
            .Method<&JsonSerializerSettings::set_Formatting>("set_Formatting")
            .Method<&JsonSerializerSettings::get_Converters>("get_Converters")
            .Done();
    return s_Class;
}

// The list is created here because callers such as JsonText::SerializeWithConverters add to
// m_Converters without a null check. The two integer options are not assigned and keep the values
// the allocation gives.
JsonSerializerSettings* JsonSerializerSettings::New()
{
    auto* settings = static_cast<JsonSerializerSettings*>(KestromAllocateObject(ManagedClass()));
    settings->m_Converters = ManagedList<JsonConverter>::New();
    return settings;
}

namespace
{
const KestromImageRegistrar s_JsonSettingsRegistrar([] { JsonSerializerSettings::ManagedClass(); });
} // namespace
