// The log writer's writes through the class library's text writer, and composite formatting.
// Expected texts follow the class library's documented composite-format rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/OrvixLogWriter.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Runs the log writer and the composite formatter against a recording function registered in place
// of the engine's log call. A write enters through the class library's text writer or console, is
// dispatched to the log writer, and comes out as one entry in s_Written. Both writer tests share
// s_Written, so each clears it before the writes it checks. The formatter test does not touch it
// and runs a table of formats over one array of boxed arguments.
std::vector<std::string> s_Written;
void RecordWrite(KestromString* text)
{
    // A null string is recorded as "(null)", which keeps it apart from an empty write. The
    // converted text is a temporary that lives to the end of this statement, long enough for
    // push_back to copy it.
    s_Written.push_back(text != nullptr ? ScriptingStringToUTF8(text).c_str() : "(null)");
}

// A write as a script's console makes it: through the text writer's virtual method.
void WriteThroughTextWriter(KestromObject* writer, KestromMethod* write, void* argument)
{
    // The invoke takes one pointer per parameter: a string is passed as the object itself, a
    // character as the address of its value.
    void* arguments[] = {argument};
    // The method handed in is the text writer's own, so it is looked up again on the object to
    // reach the override.
    RuntimeInvokeMethod(RuntimeObjectGetVirtualMethod(writer, write), writer, arguments, nullptr);
}

TEST(OrvixLogWriterTest, EachWriteReachesTheEngineLogOnce)
{
    // Both writer tests register the same function, so either can run alone or first.
    RegisterInternalCall("OrvixEngine.OrvixLogWriter::WriteStringToOrvixLog",
                         reinterpret_cast<const void*>(&RecordWrite));
    s_Written.clear();
    OrvixEngine::OrvixLogWriter* writer = OrvixEngine::OrvixLogWriter::New();
    WriteThroughTextWriter(writer, KestromCorlib().textWriterWriteString, RuntimeStringNew("hello"));
    uint16_t character = 'x';
    WriteThroughTextWriter(writer, KestromCorlib().textWriterWriteChar, &character);
    WriteThroughTextWriter(writer, KestromCorlib().textWriterWriteString, nullptr);
    EXPECT_EQ(s_Written, (std::vector<std::string>{"hello", "x", "(null)"}));
}

// The class library's console write taking the parameter class.
KestromMethod* ConsoleWrite(KestromClass* parameter)
{
    // Overloads are told apart by parameter count and by the address of the class's type record,
    // so a Write that also takes format arguments is passed over.
    for (KestromMethod* method : KestromCorlib().consoleClass->methods)
        if (method->name == "Write" && method->parameters.size() == 1 && method->parameters[0] == &parameter->type)
            return method;
    return nullptr;
}

// Installed, the writer is the console's standard output: a script's console writes (a string, one
// character) reach the engine log once each. The class-library initialiser the engine calls at
// start-up installs a new writer the same way.
TEST(OrvixLogWriterTest, InstalledItTakesTheConsolesWrites)
{
    RegisterInternalCall("OrvixEngine.OrvixLogWriter::WriteStringToOrvixLog",
                         reinterpret_cast<const void*>(&RecordWrite));
    const struct
    {
        const char* how;
        void (*install)();
    } installs[] = {
        {"OrvixLogWriter.Install", &OrvixEngine::OrvixLogWriter::Install},
        {"ClassLibraryInitializer.Init", &OrvixEngine::ClassLibraryInitializer::Init},
    };
    // Null on the first pass; on the second it holds the writer the first install made, so the
    // comparison then demands a different object.
    KestromObject* previous = nullptr;
    for (const auto& install : installs)
    {
        install.install();
        ASSERT_NE(KestromConsoleOut(), nullptr) << install.how;
        EXPECT_EQ(KestromConsoleOut()->klass, OrvixEngine::OrvixLogWriter::ManagedClass()) << install.how;
        EXPECT_NE(KestromConsoleOut(), previous) << install.how << " made no new writer";
        previous = KestromConsoleOut();
        // Cleared after installing, so only the two console writes below are counted.
        s_Written.clear();
        uint16_t character = 'y';
        void* text[] = {RuntimeStringNew("printed")};
        void* letter[] = {&character};
        RuntimeInvokeMethod(ConsoleWrite(KestromCorlib().stringClass), nullptr, text, nullptr);
        RuntimeInvokeMethod(ConsoleWrite(KestromCorlib().charClass), nullptr, letter, nullptr);
        EXPECT_EQ(s_Written, (std::vector<std::string>{"printed", "y"})) << install.how;
    }
    EXPECT_EQ(CatchRaised([] { KestromConsoleSetOut(nullptr); }).className, "ArgumentNullException");
}

KestromObject* Boxed(KestromClass* klass, const void* value, size_t size)
{
    // The value is copied in directly behind the object header, so size must be the value size of
    // klass.
    KestromObject* box = KestromAllocateObject(klass);
    memcpy(reinterpret_cast<char*>(box) + kKestromObjectHeaderSize, value, size);
    return box;
}

TEST(StringFormatterTest, PlaceholdersTakeTheirArgumentsAlignmentsAndFormats)
{
    const int32_t seven = 7;
    const float half = 0.5f;
    const bool yes = true;
    // Four elements, so {3} is the last valid index and {4} is out of range.
    auto* arguments = static_cast<ManagedArray<KestromObject*>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 4));
    arguments->Elements()[0] = Boxed(KestromCorlib().int32Class, &seven, sizeof(seven));
    arguments->Elements()[1] = Boxed(KestromCorlib().singleClass, &half, sizeof(half));
    arguments->Elements()[2] = Boxed(KestromCorlib().booleanClass, &yes, sizeof(yes));
    arguments->Elements()[3] = AsScriptingObject(RuntimeStringNew("text"));
    // A positive alignment pads on the left and a negative one on the right, so 7 in width 3 gives
    // "  7" or "7  ". In "{{{0}}}" the outer pairs are escaped braces around the placeholder {0},
    // which leaves {7}.
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"{0} {1} {2} {3}", "7 0.5 True text"},  {"[{0,3}] [{0,-3}]", "[  7] [7  ]"},
        {"{1:F2} {0:D3} {0:X2}", "0.50 007 07"}, {"{{{0}}}", "{7}"},
        {"no placeholders", "no placeholders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptingStringToUTF8(OrvixEngine::StringFormatter::Format(RuntimeStringNew(c.format), arguments)),
                  c.expected)
            << c.format;
    // In order: an index past the last argument, a placeholder left open, an index that is not a
    // number, and a lone closing brace.
    const char* bad[] = {"{4}", "{0", "{x}", "}"};
    for (const char* format : bad)
        EXPECT_EQ(
            CatchRaised([&] { OrvixEngine::StringFormatter::Format(RuntimeStringNew(format), arguments); }).className,
            "FormatException")
            << format;
    // A null format is reported as a bad argument, not as a malformed format.
    EXPECT_EQ(CatchRaised([&] { OrvixEngine::StringFormatter::Format(nullptr, arguments); }).className,
              "ArgumentNullException");
}
} // namespace
