// The log console: a queue of formatted lines trimmed to its length, drawn into one text.
#include "Game/Scripts/Screens/LogConsole.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Application;
using OrvixEngine::LogType;

namespace
{
const char* const kConsoleMessageSeparator = ": ";
const char* const kConsoleTraceSeparator = "\n";

// The switch has no default; a value outside the listed ones falls through to the last return and
// is shown as "Log".
const char* ConsoleTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    return "Log";
}
} // namespace

KestromClass* LogConsole::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LogConsole>(GameImage(), "", "LogConsole", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&LogConsole::enabled>("enabled")
            .Field<&LogConsole::panel>("panel")
            .Field<&LogConsole::text>("text")
            .Field<&LogConsole::maxLines>("maxLines")
            .Field<&LogConsole::builder>("builder", kKestromFieldPrivate)
            .Field<&LogConsole::lines>("lines", kKestromFieldPrivate)
            .Method<&LogConsole::Construct>(".ctor")
            .Method<&LogConsole::OnEnable>("OnEnable")
            .Method<&LogConsole::OnDisable>("OnDisable")
            .Method<&LogConsole::OnLog>("OnLog")
            .Done();
    return s_Class;
}

// Registered as the managed constructor, so the builder and the list exist before OnEnable can
// subscribe OnLog, which uses both without a null test.
void LogConsole::Construct()
{
    maxLines = 30;
    builder = KestromStringBuilderNew(0);
    lines = ManagedStringList::New();
}

void LogConsole::Listen(bool on)
{
    Application::LogCallback* handler = ManagedDelegateTo<Application::LogCallback, &LogConsole::OnLog>(this);
    // Removed first, so that enabling twice never hears a line twice.
    Application::RemoveLogHandler(handler);
    if (on)
        Application::AddLogHandler(handler);
}

void LogConsole::OnEnable()
{
    // Without a panel the console doesn't subscribe at all, so no lines are gathered.
    if (!OrvixEngine::Object::op_Implicit(panel))
        return;
    // The panel follows the flag in both directions: a disabled console also hides a panel that
    // was left on in the scene.
    panel->get_gameObject()->SetActive(enabled);
    if (enabled)
        Listen(true);
}

void LogConsole::OnDisable()
{
    if (!enabled)
        return;
    // Listening stops first and whether or not the panel still exists; only hiding it needs the
    // test.
    Listen(false);
    if (OrvixEngine::Object::op_Implicit(panel))
        panel->get_gameObject()->SetActive(false);
}

void LogConsole::OnLog(KestromString* message, KestromString* stackTrace, LogType type)
{
    // Exactly maxLines lines stay: the oldest goes before the new one comes.
    while (lines->Count() > 0 && lines->Count() >= maxLines)
        lines->RemoveAtIndex(0);
    // A warning reads "Warning: " and then the message.
    KestromStringBuilder* line = KestromStringBuilderNew(0);
    KestromStringBuilderAppendUTF8(line, ConsoleTypeName(type));
    KestromStringBuilderAppendUTF8(line, kConsoleMessageSeparator);
    KestromStringBuilderAppend(line, message);
    // Only exceptions carry their stack trace. Message and trace form one entry, so maxLines
    // counts log calls, not rows on the screen.
    if (type == LogType::Exception)
    {
        KestromStringBuilderAppendUTF8(line, kConsoleTraceSeparator);
        KestromStringBuilderAppend(line, stackTrace);
    }
    // With maxLines at 0 or less nothing is kept, and the text below is set to an empty one.
    if (maxLines > 0)
        lines->Add(KestromStringBuilderToString(line));

    builder->m_ChunkLength = 0;
    // The whole text is put together again for each log call, oldest line first, so the cost of a
    // call grows with maxLines.
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        KestromStringBuilderAppend(builder, (*lines)[i]);
        KestromStringBuilderAppendUTF8(builder, "\n");
    }
    text->set_text(KestromStringBuilderToString(builder));
    builder->m_ChunkLength = 0;
}

namespace
{
const KestromImageRegistrar s_LogConsoleRegistrar([] { LogConsole::ManagedClass(); });
} // namespace
