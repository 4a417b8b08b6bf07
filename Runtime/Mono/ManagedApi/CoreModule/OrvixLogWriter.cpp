// The log writer's overrides of the class library's writes, its installation at start-up, and the
// string formatter.
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixLogWriter.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(KestromString*)> s_WriteStringToOrvixLog("OrvixEngine.OrvixLogWriter::WriteStringToOrvixLog");
} // namespace

KestromClass* OrvixLogWriter::ManagedClass()
{
    typedef void (OrvixLogWriter::*WriteCharacter)(char16_t);
    typedef void (OrvixLogWriter::*WriteText)(KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixLogWriter>(CoreModuleImage(), "OrvixEngine", "OrvixLogWriter",
                                               KestromCorlib().textWriterClass, 0, 0x100101)
            .Method<static_cast<WriteCharacter>(&OrvixLogWriter::Write)>("Write", kKestromMethodVirtual)
            .Method<static_cast<WriteText>(&OrvixLogWriter::Write)>("Write", kKestromMethodVirtual)
            .Method<&OrvixLogWriter::Install>("Install")
            .Method<&OrvixLogWriter::WriteStringToOrvixLog>("WriteStringToOrvixLog")
            .Done();
    // The two writes take the slots of the writer's two writes, by parameter type.
    for (KestromMethod* method : s_Class->methods)
        if (method->name == "Write" && method->parameters.size() == 1)
            KestromOverrideMethod(method, method->parameters[0] == &KestromCorlib().charClass->type
                                              ? KestromCorlib().textWriterWriteChar
                                              : KestromCorlib().textWriterWriteString);
    return s_Class;
}

OrvixLogWriter* OrvixLogWriter::New()
{
    return static_cast<OrvixLogWriter*>(KestromAllocateObject(ManagedClass()));
}

void OrvixLogWriter::Install()
{
    KestromConsoleSetOut(New());
}

void OrvixLogWriter::Write(char16_t value)
{
    KestromString* text = KestromAllocateString(1);
    text->chars[0] = value;
    WriteStringToOrvixLog(text);
}

void OrvixLogWriter::Write(KestromString* value)
{
    WriteStringToOrvixLog(value);
}

void OrvixLogWriter::WriteStringToOrvixLog(KestromString* text)
{
    s_WriteStringToOrvixLog(text);
}

KestromClass* StringFormatter::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<StringFormatter>(CoreModuleImage(), "OrvixEngine",
                                                                           "StringFormatter", nullptr, 0, 0x100181)
                                       .Method<&StringFormatter::Format>("Format")
                                       .Done();
    return s_Class;
}

KestromString* StringFormatter::Format(KestromString* format, ManagedArray<KestromObject*>* arguments)
{
    return KestromFormatComposite(format, arguments);
}

KestromClass* ClassLibraryInitializer::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ClassLibraryInitializer>(CoreModuleImage(), "OrvixEngine", "ClassLibraryInitializer",
                                                        nullptr, 0, 0x100180)
            .Method<&ClassLibraryInitializer::Init>("Init")
            .Done();
    return s_Class;
}

void ClassLibraryInitializer::Init()
{
    OrvixLogWriter::Install();
}

namespace
{
const KestromImageRegistrar s_OrvixLogWriterRegistrar(
    []
    {
        OrvixLogWriter::ManagedClass();
        StringFormatter::ManagedClass();
        ClassLibraryInitializer::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
