// Building and cleaning stack-trace texts.
#include "Runtime/Mono/ManagedApi/CoreModule/StackTraceUtility.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// The pieces of a trace line.
const char kNamespaceSeparator[] = ".";
const char kMemberSeparator[] = ":";
const char kOpening[] = " (";
const char kListSeparator[] = ",";
const char kClosing[] = ")";
const char kLocationOpener[] = " (at ";
const char kLineSeparator[] = "\n";
const char kRethrowPrefix[] = "Rethrow as ";
const char kMessageJoiner[] = ": ";

// Lines of the engine's own logging path.
const char* const kEngineFramePrefixes[] = {
    "OrvixEngine.Debug:",       "OrvixEngine.ScriptLogger:",  "OrvixEngine.DebugLogHandler:",
    "OrvixEngine.ILogHandler:", "OrvixEngine.IScriptLogger:", "OrvixEngine.StackTraceUtility:",
};

// Frames that get no location: the logging classes, the console writer, and the log callback.
struct ExemptClass
{
    const char* name;
    const char* nameSpace;
};
const ExemptClass kExemptClasses[] = {
    {"Debug", "OrvixEngine"},
    {"ScriptLogger", "OrvixEngine"},
    {"DebugLogHandler", "OrvixEngine"},
    {"TextWriter", "System.IO"},
};
const char kExemptMethod[] = "CallLogCallback";
const char kExemptMethodClass[] = "Application";
const char kExemptMethodNamespace[] = "OrvixEngine";

// The markers post-processing looks for (members, so that the bracket texts stay off the first column
// the batched build scans).
struct Markers
{
    static constexpr const char* kUnmanagedFrame = "<unmanaged>";
    static constexpr const char* kStop = "(Filename: ";
    static constexpr const char* kLocation = " (at ";
    static constexpr const char* kWrappers[] = {"<wrapper native>", "<wrapper delegate>", "<wrapper invoke>"};
    static constexpr const char* kBracketOpening = "[";
    static constexpr const char* kBracketClosing = "]";
    static constexpr const char* kFramePrefix = "at ";
    static constexpr const char* kOffset = " [0x";
    static constexpr const char* kMissingFileSuffix = " in <no file>:0";
    static constexpr const char* kInFile = " in @";
    static constexpr const char* kBackslashText = "\\";
    static constexpr const char* kSlashText = "/";
};

KestromField* s_ProjectFolderField = nullptr;

std::string& ProjectFolder()
{
    static std::string s_Folder;
    return s_Folder;
}

std::string Text(KestromString* string)
{
    return string != nullptr ? std::string(ScriptingStringToUTF8(string).c_str()) : std::string();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsEngineFrame(const std::string& line)
{
    for (const char* prefix : kEngineFramePrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}

bool IsExempt(const KestromClass* klass, const KestromMethod* method)
{
    for (const ExemptClass& exempt : kExemptClasses)
        if (klass->name == exempt.name && klass->nameSpace == exempt.nameSpace)
            return true;
    return klass->nameSpace == kExemptMethodNamespace && klass->name == kExemptMethodClass &&
           method->name == kExemptMethod;
}

void AppendTypeName(std::string& out, const KestromType* type)
{
    if (type == nullptr || type->klass == nullptr)
        return;
    if (!type->klass->nameSpace.empty())
        out += type->klass->nameSpace + kNamespaceSeparator;
    out += type->klass->name;
}

// The class library's exception as its fields lie.
struct SystemException : KestromObject
{
    KestromString* m_Message;
    KestromObject* m_StackTrace;
    SystemException* m_InnerException;
    int32_t m_HResult;
};
static_assert(sizeof(SystemException) == kKestromExceptionSize, "laid out as System.Exception");

std::string OwnStackTrace(const SystemException* exception)
{
    const KestromObject* trace = exception->m_StackTrace;
    if (trace == nullptr || trace->klass != KestromCorlib().stringClass)
        return std::string();
    return Text(reinterpret_cast<KestromString*>(const_cast<KestromObject*>(trace)));
}
} // namespace

KestromClass* StackTraceUtility::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<StackTraceUtility> definition(CoreModuleImage(), "OrvixEngine", "StackTraceUtility",
                                                             nullptr, 0, 0x100181);
        definition.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder")
            .Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace")
            .Method<&StackTraceUtility::IsEngineFrameLine>("IsEngineFrameLine")
            .Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal")
            .Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
        KestromClass* klass = definition.Done();
        s_ProjectFolderField = AddManagedStaticField<KestromString*>(klass, "s_ProjectFolder");
        ManagedStatic<KestromString*>(s_ProjectFolderField) = KestromStringFromUTF8("");
        return klass;
    }();
    return s_Class;
}

void StackTraceUtility::SetProjectFolder(KestromString* folder)
{
    if (folder == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    ManagedClass();
    ProjectFolder() = ReplaceAll(Text(folder), Markers::kBackslashText, Markers::kSlashText);
    ManagedStatic<KestromString*>(s_ProjectFolderField) = KestromStringFromUTF8(ProjectFolder().c_str());
}

std::vector<StackTraceFrame> StackTraceUtility::CurrentFrames(int32_t skip)
{
    const KestromShadowStack& stack = t_KestromShadowStack;
    const int32_t recorded = stack.depth < KestromShadowStack::kMaxDepth ? stack.depth : KestromShadowStack::kMaxDepth;
    std::vector<StackTraceFrame> frames;
    for (int32_t i = recorded - 1 - skip; i >= 0; --i)
        frames.push_back({stack.frames[i], std::string(), 0});
    return frames;
}

KestromString* StackTraceUtility::ExtractStackTrace()
{
    return FormatStackTrace(CurrentFrames(1));
}

KestromString* StackTraceUtility::FormatStackTrace(const std::vector<StackTraceFrame>& frames)
{
    KestromStringBuilder* builder = KestromStringBuilderNew(255);
    const std::string& folder = ProjectFolder();
    for (const StackTraceFrame& frame : frames)
    {
        std::string text;
        const KestromMethod* method = frame.method;
        if (method == nullptr || method->klass == nullptr)
            continue;
        const KestromClass* klass = method->klass;
        if (!klass->nameSpace.empty())
            text += klass->nameSpace + kNamespaceSeparator;
        text += klass->name + kMemberSeparator + method->name + kOpening;
        for (size_t p = 0; p < method->parameters.size(); ++p)
        {
            if (p != 0)
                text += kListSeparator;
            AppendTypeName(text, method->parameters[p]);
        }
        text += kClosing;
        if (!frame.fileName.empty() && !IsExempt(klass, method))
        {
            std::string file = frame.fileName;
            if (!folder.empty() &&
                StartsWith(ReplaceAll(file, Markers::kBackslashText, Markers::kSlashText), folder.c_str()))
                file = file.substr(folder.size());
            text += kLocationOpener + file + kMemberSeparator + std::to_string(frame.line) + kClosing;
        }
        text += kLineSeparator;
        KestromStringBuilderAppendUTF8(builder, text.c_str());
    }
    return KestromStringBuilderToString(builder);
}

bool StackTraceUtility::IsEngineFrameLine(KestromObject* line)
{
    if (line != nullptr && line->klass != KestromCorlib().stringClass)
        KestromThrowCorlib("InvalidCastException", "Specified cast is not valid.");
    return line != nullptr && IsEngineFrame(Text(reinterpret_cast<KestromString*>(line)));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(KestromObject* exceptionObject, KestromString** message,
                                                           KestromString** stackTrace)
{
    if (exceptionObject == nullptr)
        KestromThrowCorlib("ArgumentException", "ExtractStringFromExceptionInternal called with null exception");
    if (!RuntimeClassHasParent(exceptionObject->klass, KestromCorlib().exceptionClass))
        KestromThrowCorlib("ArgumentException",
                           "ExtractStringFromExceptionInternal called with an object that is not an exception");
    const auto* exception = static_cast<const SystemException*>(exceptionObject);
    const std::string outerTrace = OwnStackTrace(exception);
    KestromStringBuilder* buffer =
        KestromStringBuilderNew(outerTrace.empty() ? 512 : static_cast<int32_t>(outerTrace.size() * 2));
    std::string traceText;
    std::string current;
    for (const SystemException* e = exception; e != nullptr; e = e->m_InnerException)
    {
        const std::string own = OwnStackTrace(e);
        traceText = traceText.empty() ? own : own + kLineSeparator + traceText;
        current = ManagedClassFullName(e->klass);
        const std::string text = Text(e->m_Message);
        if (!Trim(text).empty())
            current += kMessageJoiner + text;
        if (e->m_InnerException != nullptr)
            traceText = kRethrowPrefix + current + kLineSeparator + traceText;
    }
    *message = KestromStringFromUTF8(current.c_str());
    KestromStringBuilderAppendUTF8(buffer, (traceText + kLineSeparator).c_str());
    KestromStringBuilderAppend(buffer, FormatStackTrace(CurrentFrames(1)));
    *stackTrace = KestromStringBuilderToString(buffer);
}

KestromString* StackTraceUtility::PostprocessStacktrace(KestromString* textObject, bool strip)
{
    if (textObject == nullptr)
        return KestromStringFromUTF8("");
    const std::string text = Text(textObject);
    std::vector<std::string> pieces;
    for (size_t begin = 0;;)
    {
        const size_t end = text.find('\n', begin);
        pieces.push_back(Trim(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    const std::string& folder = ProjectFolder();
    KestromStringBuilder* buffer = KestromStringBuilderNew(textObject->length);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::string piece = pieces[i];
        if (piece.empty() || piece[0] == '\n' || StartsWith(piece, Markers::kUnmanagedFrame))
            continue;
        if (strip && StartsWith(piece, Markers::kStop))
            break;
        if (strip && i + 1 < pieces.size() && IsEngineFrame(piece))
        {
            if (IsEngineFrame(pieces[i + 1]))
                continue;
            const size_t location = piece.find(Markers::kLocation);
            if (location != std::string::npos)
                piece = piece.substr(0, location);
        }
        bool wrapper = false;
        for (const char* marker : Markers::kWrappers)
            wrapper = wrapper || piece.find(marker) != std::string::npos;
        if (wrapper ||
            (strip && StartsWith(piece, Markers::kBracketOpening) && EndsWith(piece, Markers::kBracketClosing)))
            continue;
        if (StartsWith(piece, Markers::kFramePrefix))
            piece = piece.substr(3);
        const size_t offset = piece.find(Markers::kOffset);
        if (offset != std::string::npos)
        {
            const size_t closing = piece.find(Markers::kBracketClosing, offset);
            if (closing != std::string::npos && closing > offset)
                piece.erase(offset, closing - offset + 1);
        }
        piece = ReplaceAll(piece, Markers::kMissingFileSuffix, "");
        piece = ReplaceAll(piece, Markers::kBackslashText, Markers::kSlashText);
        piece = ReplaceAll(piece, folder, "");
        for (char& c : piece)
            if (c == '\\')
                c = '/';
        const size_t inFile = piece.rfind(Markers::kInFile);
        if (inFile != std::string::npos)
        {
            piece.erase(inFile, 5);
            piece.insert(inFile, kLocationOpener);
            piece += kClosing;
        }
        KestromStringBuilderAppendUTF8(buffer, (piece + kLineSeparator).c_str());
    }
    return KestromStringBuilderToString(buffer);
}

namespace
{
const KestromImageRegistrar s_StackTraceUtilityRegistrar([] { StackTraceUtility::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
