// The error reporter's log handler, its one report, the console and the panel.
#include "Game/Scripts/Common/ErrorReporter.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/GameVersion.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "StandIns/Kestrom/KestromEncoding.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Application;
using OrvixEngine::LogType;
using OrvixEngine::Networking::WWWForm;

namespace
{
// The form's fields.
const char* const kGameField = "game";
const char* const kGameValue = "fractions";
const char* const kKindField = "kind";
const char* const kKindValue = "exception";
const char* const kBuildDateField = "build";
const char* const kBuildStampField = "stamp";
const char* const kSceneField = "scene";
const char* const kTypeField = "type";
const char* const kMessageField = "message";
const char* const kStackField = "stack";

// The quit action the panel's confirmation runs, made once for the class (a static of its record).
KestromField* s_ErrorPanelQuitField = nullptr;

// Ticks of 1 January 2000 00:00:00.
const int64_t kEpoch2000Ticks = 630822816000000000;
const int64_t kTicksPerDay = 86400 * kKestromTicksPerSecond;

// Text fields go through here so that they all name UTF-8 as their encoding.
void AddTextField(WWWForm* form, const char* name, KestromString* value)
{
    form->AddField(GameText::Of(name), value, KestromEncodingUTF8());
}

// The condition up to the first separator when it starts at index 1 or later, else all of it.
std::u16string TypeOf(const KestromString* condition)
{
    // "FormatException: bad input" gives "FormatException". A text that begins with the colon or
    // has none comes back whole, so the type is empty only when the condition is.
    const std::u16string text(TextUnits(condition));
    const size_t at = text.find(u':');
    return at != std::u16string::npos && at >= 1 ? text.substr(0, at) : text;
}
} // namespace

KestromClass* ErrorConsole::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ErrorConsole>(GameImage(), "", "ErrorConsole",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ErrorConsole::field>("field")
                                       .Done();
    return s_Class;
}

KestromClass* ErrorPanel::ManagedClass()
{
    // The lambda makes the class and its static field in one step, since the field is added to the
    // finished class. ConfirmQuit depends on this: s_ErrorPanelQuitField is null until the class
    // has been built.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<ErrorPanel>(GameImage(), "", "ErrorPanel",
                                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Method<&ErrorPanel::ShowError>("ShowError")
                                  .Method<&ErrorPanel::ConfirmQuit>("ConfirmQuit")
                                  .Method<&ErrorPanel::OpenLink>("OpenLink")
                                  .Method<&ErrorPanel::Quit>("Quit")
                                  .Method<&ErrorPanel::TypePrefix>("TypePrefix")
                                  .Done();
        s_ErrorPanelQuitField = AddManagedStaticField<HostCallback*>(klass, "s_Quit");
        return klass;
    }();
    return s_Class;
}

KestromString* ErrorPanel::TypePrefix(KestromString* condition)
{
    return NewText(TypeOf(condition));
}

// Adds the type to the label the panel already shows, so "Error: " becomes "Error:
// FormatException"; a second call would append again. A panel without the named node or without a
// text on it is left as it is.
void ErrorPanel::ShowError(KestromString* condition)
{
    OrvixEngine::Transform* node = TransformUtil::FindDeep(get_transform(), GameText::Of(kTypeTextName));
    if (!OrvixEngine::Object::op_Implicit(node))
        return;
    if (auto* text = node->get_gameObject()->GetComponent<OrvixEngine::UI::Text>())
        text->set_text(GameText::Of(GameText::Utf8(text->get_text()) + GameText::Utf8(TypePrefix(condition))));
}

// Does not quit by itself: Quit is handed over as the action to run after the gate, together with
// the static field that holds that action.
void ErrorPanel::ConfirmQuit()
{
    AskGateThenRun<ErrorPanel, &ErrorPanel::Quit>(s_ErrorPanelQuitField);
}

void ErrorPanel::Quit()
{
    Application::Quit();
}

void ErrorPanel::OpenLink()
{
    Application::OpenURL(GameText::Of(kLink));
}

KestromClass* ErrorReportSender::ManagedClass()
{
    // Declared as an IEnumerator because StartSend gives the sender to StartCoroutine, which
    // advances it through MoveNext.
    static KestromClass* s_Class =
        ManagedClassDefinition<ErrorReportSender>(GameImage(), "", "ErrorReportSender", nullptr)
            .Field<&ErrorReportSender::condition>("condition", kKestromFieldPrivate)
            .Field<&ErrorReportSender::stackTrace>("stackTrace", kKestromFieldPrivate)
            .Field<&ErrorReportSender::reporter>("reporter", kKestromFieldPrivate)
            .Field<&ErrorReportSender::request>("request", kKestromFieldPrivate)
            .Field<&ErrorReportSender::send>("send", kKestromFieldPrivate)
            .Field<&ErrorReportSender::current>("current", kKestromFieldPrivate)
            .Field<&ErrorReportSender::disposed>("disposed", kKestromFieldPrivate)
            .Field<&ErrorReportSender::state>("state", kKestromFieldPrivate)
            .Method<&ErrorReportSender::MoveNext>("MoveNext")
            .Method<&ErrorReportSender::get_Current>("get_Current")
            .Method<&ErrorReportSender::Reset>("Reset")
            .Method<&ErrorReportSender::Dispose>("Dispose")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

// Sets only what the caller supplies. The state is left to the allocation, and MoveNext takes
// state 0 to mean that the sender has not started.
ErrorReportSender* ErrorReportSender::New(ErrorReporter* owner, KestromString* text, KestromString* trace)
{
    auto* sender = static_cast<ErrorReportSender*>(KestromAllocateObject(ManagedClass()));
    sender->reporter = owner;
    sender->condition = text;
    sender->stackTrace = trace;
    return sender;
}

// A sender runs once and cannot be rewound; another report needs a new sender.
void ErrorReportSender::Reset()
{
    KestromThrowCorlib("NotSupportedException", nullptr);
}

// Besides filling the form, this can withdraw the report by clearing send. MoveNext therefore sets
// send before the call and tests it afterwards.
WWWForm* ErrorReportSender::BuildForm()
{
    WWWForm* form = WWWForm::New();
    AddTextField(form, kGameField, GameText::Of(kGameValue));
    AddTextField(form, kKindField, GameText::Of(kKindValue));
    AddTextField(form, kBuildDateField, ErrorReporter::BuildDateText());
    AddTextField(form, kBuildStampField, ErrorReporter::BuildStamp());
    KestromString* scene = OrvixEngine::SceneManagement::SceneManager::GetActiveScene().GetName();
    // A scene without a name leaves the field out instead of sending it empty.
    if (!GameText::IsNullOrEmpty(scene))
        AddTextField(form, kSceneField, scene);
    if (condition != nullptr)
    {
        KestromString* type = NewText(TypeOf(condition));
        // The ignored type cancels the request but not the filling: the form is completed and
        // MoveNext then drops it.
        if (GameText::Equals(type, GameText::Of(ErrorReporter::kIgnoredType)))
            send = false;
        AddTextField(form, kTypeField, type);
        // The length is counted in UTF-16 units. A condition of exactly the maximum length is
        // still sent whole, as the original string; only a longer one is copied and cut.
        const std::u16string message(TextUnits(condition));
        AddTextField(form, kMessageField,
                     message.size() > size_t(ErrorReporter::kMaxMessageLength)
                         ? NewText(message.substr(0, ErrorReporter::kMaxMessageLength))
                         : condition);
    }
    else
    {
        // Without a condition the type still gets a value, while the message field is left out.
        AddTextField(form, kTypeField, GameText::Of(ErrorReporter::kUnknownType));
    }
    if (stackTrace != nullptr)
        AddTextField(form, kStackField, stackTrace);
    return form;
}

// A small state machine: 0 is not started, 1 is request made or given up, -1 is finished.
// Returning true asks to be called again, so the coroutine waits for the request without blocking
// the game.
bool ErrorReportSender::MoveNext()
{
    if (state == 0)
    {
        send = true;
        try
        {
            WWWForm* form = BuildForm();
            if (send)
                request = OrvixEngine::WWW::New(reporter->endpoint, form);
        }
        catch (const KestromException& error)
        {
            // A managed exception raised while the report is built ends here instead of leaving
            // through the coroutine. If this log line returns to OnLog as an exception, the count
            // there is already past the first, so no second report starts.
            send = false;
            OrvixEngine::Debug::LogExceptionMessage(error.GetObject());
        }
        // Set on the failed and withdrawn paths as well, so the form is built only once; those
        // paths then fall through to -1 within the same call.
        state = 1;
    }
    // Waiting goes on only while a request exists and is not done. The answer to the request is
    // not examined, and once the state is -1 every further call returns false.
    if (state == 1 && send && request != nullptr && !request->get_isDone())
        return true;
    state = -1;
    return false;
}

KestromClass* ErrorReporter::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ErrorReporter>(GameImage(), "", "ErrorReporter",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ErrorReporter::consolePrefab>("consolePrefab")
                                       .Field<&ErrorReporter::panelPrefab>("panelPrefab")
                                       .Field<&ErrorReporter::showConsole>("showConsole")
                                       .Field<&ErrorReporter::console>("console", kKestromFieldPrivate)
                                       .Field<&ErrorReporter::exceptionCount>("exceptionCount", kKestromFieldPrivate)
                                       .Field<&ErrorReporter::endpoint>("endpoint")
                                       .Method<&ErrorReporter::Start>("Start")
                                       .Method<&ErrorReporter::OnDestroy>("OnDestroy")
                                       .Method<&ErrorReporter::OnLog>("OnLog")
                                       .Method<&ErrorReporter::CreateConsole>("CreateConsole")
                                       .Method<&ErrorReporter::AppendToConsole>("AppendToConsole")
                                       .Method<&ErrorReporter::StartSend>("StartSend")
                                       .Done();
    return s_Class;
}

// The delegate is not kept in a field. Start and OnDestroy each ask for one with the same object
// and method, and the removal relies on the two counting as the same handler.
Application::LogCallback* ErrorReporter::Handler()
{
    return ManagedDelegateTo<Application::LogCallback, &ErrorReporter::OnLog>(this);
}

void ErrorReporter::Start()
{
    // The console is made before the handler is added, so it is ready for the first line that
    // OnLog receives, and the notice logged here does not reach this handler.
    if (showConsole)
    {
        GameText::LogError(kConsoleOnLine);
        CreateConsole();
    }
    Application::AddLogHandler(Handler());
}

void ErrorReporter::OnDestroy()
{
    Application::RemoveLogHandler(Handler());
}

void ErrorReporter::OnLog(KestromString* condition, KestromString* stackTrace, LogType type)
{
    // Only exceptions are counted, and the count rises before the report starts. The first gives 1
    // and is reported; the second gives 2 and is not. An exception logged while the first is still
    // being handled is therefore past the limit too.
    if (type == LogType::Exception && ++exceptionCount <= 1)
    {
        StartSend(condition, stackTrace);
        if (OrvixEngine::Object::op_Implicit(panelPrefab))
        {
            // The report has already been started, so a missing panel or a prefab without an
            // ErrorPanel costs only the display, not the report.
            auto* panel = ManagedAs<OrvixEngine::GameObject>(OrvixEngine::Object::Instantiate(panelPrefab));
            if (ErrorPanel* shown = panel != nullptr ? panel->GetComponent<ErrorPanel>() : nullptr)
                shown->ShowError(condition);
        }
    }
    // Outside the exception branch on purpose: with the console on, every log type is written
    // there, including exceptions after the first.
    if (showConsole)
        AppendToConsole(condition, stackTrace);
}

void ErrorReporter::CreateConsole()
{
    // Without a prefab the console stays null, which AppendToConsole tests before it writes.
    if (!OrvixEngine::Object::op_Implicit(consolePrefab))
        return;
    auto* made = ManagedAs<OrvixEngine::GameObject>(OrvixEngine::Object::Instantiate(consolePrefab));
    console = made != nullptr ? made->GetComponent<ErrorConsole>() : nullptr;
    if (console == nullptr)
        return;
    // The console outlives scene changes, so the lines collected in earlier scenes stay readable.
    OrvixEngine::Object::DontDestroyOnLoad(made);
    // The header is added after the prefab's own text and carries the build stamp, so a copied
    // console text tells which build it came from.
    if (console->field != nullptr)
        console->field->set_text(GameText::Of(GameText::Utf8(console->field->get_text()) + kConsoleHeader +
                                              GameText::Utf8(BuildStamp()) + kConsoleHeaderEnd));
}

void ErrorReporter::AppendToConsole(KestromString* condition, KestromString* stackTrace)
{
    if (console == nullptr || console->field == nullptr)
        return;
    OrvixEngine::UI::InputField* field = console->field;
    // The second step reads back what the first one wrote, so the stack trace follows its
    // condition on a new line.
    field->set_text(GameText::Of(GameText::Utf8(field->get_text()) + GameText::Utf8(condition) + "\n"));
    field->set_text(GameText::Of(GameText::Utf8(field->get_text()) + GameText::Utf8(stackTrace) + "\n"));
}

void ErrorReporter::StartSend(KestromString* condition, KestromString* stackTrace)
{
    // The endpoint is a setting; without an https one nothing leaves the device.
    if (GameText::IsNullOrEmpty(endpoint))
        return;
    if (!IsReportEndpoint(endpoint))
    {
        GameText::LogWarning(kBadEndpoint);
        return;
    }
    // The coroutine runs on this behaviour, and the sender reads the endpoint from it when it
    // starts, not from a copy made here.
    StartCoroutine(ErrorReportSender::New(this, condition, stackTrace));
}

bool ErrorReporter::IsReportEndpoint(const KestromString* url)
{
    const std::string text = GameText::Utf8(url);
    const std::string scheme = "https://";
    // Using <= also turns away the bare scheme of 8 characters and guarantees that index 8, read
    // below, exists.
    if (text.size() <= scheme.size())
        return false;
    // The scheme is compared without regard to case. The cast matters because tolower is undefined
    // for negative char values, which bytes of non-ASCII UTF-8 text can be.
    for (size_t i = 0; i < scheme.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(text[i]))) != scheme[i])
            return false;
    // The host has to begin right after the scheme; a slash, question mark or hash sign there
    // means that it is empty.
    const char host = text[scheme.size()];
    return host != '/' && host != '?' && host != '#';
}

// The build number counts days from 1 January 2000 and the revision counts steps of two seconds
// within the day. Build 366 with revision 1800 is 366 days and 3600 seconds on: 1 January 2001,
// 01:00:00. Both are widened to 64 bits before multiplying, as the tick counts do not fit in 32.
KestromDateTime ErrorReporter::BuildDateOf(int32_t build, int32_t revision)
{
    return KestromDateTimeFromTicks(kEpoch2000Ticks + int64_t(build) * kTicksPerDay +
                                    int64_t(revision) * 2 * kKestromTicksPerSecond);
}

KestromDateTime ErrorReporter::BuildDate()
{
    // The date is derived from the image's version on each call, so it holds only while build and
    // revision are numbered the way BuildDateOf reads them.
    const GameVersion version = GameImageVersion();
    return BuildDateOf(version.build, version.revision);
}

// Gives the same moment in two shapes: 1 January 2001, 01:00:00 becomes "20010101.0100" as a stamp
// and "2001-01-01 01:00:00" otherwise. The stamp drops the seconds, so builds made within one
// minute share it.
std::string ErrorReporter::DateText(KestromDateTime date, bool stamp)
{
    using namespace std::chrono;
    // Moves from ticks to seconds since the Unix epoch, which the calendar types count from;
    // fractions of a second are lost in the division.
    const int64_t seconds = (KestromDateTimeTicks(date) - kKestromUnixEpochTicks) / kKestromTicksPerSecond;
    const sys_seconds at{std::chrono::seconds(seconds)};
    // Rounding down to midnight splits the moment into a calendar day and a time of day that is
    // never negative.
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<std::chrono::seconds> time{at - day};
    char text[32];
    if (stamp)
        std::snprintf(text, sizeof text, "%04d%02u%02u.%02d%02d", int(ymd.year()), unsigned(ymd.month()),
                      unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()));
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                      unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()),
                      int(time.seconds().count()));
    return text;
}

KestromString* ErrorReporter::BuildDateText()
{
    return GameText::Of(DateText(BuildDate(), false));
}

// The form carries this next to the full date, and the console's header shows this one alone.
KestromString* ErrorReporter::BuildStamp()
{
    return GameText::Of(DateText(BuildDate(), true));
}

namespace
{
// Defining ErrorPanel here also creates its static quit field, so that field exists once the
// registrar has run this, even if no panel has been shown.
const KestromImageRegistrar s_ErrorReporterRegistrar(
    []
    {
        ErrorConsole::ManagedClass();
        ErrorPanel::ManagedClass();
        ErrorReportSender::ManagedClass();
        ErrorReporter::ManagedClass();
    });
} // namespace
