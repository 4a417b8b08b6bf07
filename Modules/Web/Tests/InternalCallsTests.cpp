// The managed web-request API's internal calls over the managed runtime: their registered names,
// the exceptions scripts see (destroyed objects, requests already sent, bad headers and methods),
// the handlers' wrappers, the asynchronous operation Begin hands out, and redirects resolved by the
// managed WebRequestUtils.RedirectTo.
#include "Modules/Web/Tests/WebRequestTestSupport.h"

#include "Modules/Web/WebRequestError.h"
#include "Modules/Web/WebRequestInternalCalls.h"
#include "Modules/Web/WebRequestUrl.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

// Fake stacks would hide the managed objects' roots from the collector (for every test of this program).
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer's runtime calls this function at startup, before any test runs, so the
    // setting can't be made later from a fixture. In a build without the sanitizer nothing calls
    // it.
    return "detect_stack_use_after_return=0";
}

namespace
{
// What the managed RedirectTo does: resolve as the engine would, or fail.
bool s_RedirectThrows = false;

// Runs in place of the managed method, through the static thunk registered in WebClasses. Its
// result is the URL the request goes to next.
KestromString* RedirectTo(KestromString* baseUrl, KestromString* location)
{
    // Raised before anything is resolved, so the caller meets a managed exception instead of a
    // string.
    if (s_RedirectThrows)
        KestromThrowCorlib("ArgumentException", "bad location");
    // The converted strings are temporaries that live until the end of this full expression, so
    // their c_str() pointers are valid during the call but must not be stored for later.
    const core::string resolved =
        ResolveWebUrl(ScriptingStringToUTF8(baseUrl).c_str(), ScriptingStringToUTF8(location).c_str());
    return CreateScriptingString(resolved.c_str());
}

// The managed classes of "OrvixEngine.OrvixWebRequestModule.dll": each wrapper keeps its native
// object in its first field.
struct WebManagedClasses
{
    // The class pointers are filled once by WebClasses. Tests use them to create wrappers and to
    // check the class of an object handed back.
    KestromClass* request;
    KestromClass* upload;
    KestromClass* download;
    KestromClass* operation;
};

// The image and its classes are defined on the first call and kept in a function-local static.
// Later fixtures get the same pointers and don't define the classes a second time.
const WebManagedClasses& WebClasses()
{
    static const WebManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("OrvixEngine.OrvixWebRequestModule.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        WebManagedClasses c;
        const auto wrapper = [&](const char* nameSpace, const char* name)
        {
            KestromClass* klass = KestromDefineClass(image, nameSpace, name, nullptr);
            // This has to remain the first field added: NativeOf reads the native pointer at a
            // fixed offset, and a field placed before it would move it.
            KestromAddField(klass, "m_Ptr", &corlib.intPtrClass->type, 0x3);
            return klass;
        };
        c.request = wrapper("OrvixEngine.Networking", "OrvixWebRequest");
        c.upload = wrapper("OrvixEngine.Networking", "UploadHandler");
        c.download = wrapper("OrvixEngine.Networking", "DownloadHandler");
        c.operation = wrapper("OrvixEngine.Networking", "OrvixWebRequestAsyncOperation");
        KestromClass* utils = KestromDefineClass(image, "OrvixEngineInternal", "WebRequestUtils", nullptr);
        // Two strings in, one string out, static: the signature has to agree with the native
        // RedirectTo, because the thunk is generated from that function.
        KestromAddMethod(utils, "RedirectTo", &corlib.stringClass->type,
                         {&corlib.stringClass->type, &corlib.stringClass->type}, kKestromMethodStatic,
                         KestromStaticThunk<&RedirectTo>);
        return c;
    }();
    return classes;
}

// Classes are found in the images the process defined, as the scripting manager finds them in the
// loaded assemblies.
ScriptingClassPtr FindDefinedClass(const char* assembly, const char* nameSpace, const char* name)
{
    KestromImage* image = KestromFindImage(assembly);
    // An assembly that was not defined gives a null class here, without a lookup in a null image.
    return image != nullptr ? GetScriptingClassFromImage(image, nameSpace, name) : nullptr;
}

// Reads the wrapper's pointer slot directly, without the checks the internal calls make, so the
// object must not be null. The result is untyped; callers must cast it to the type that the
// creating call stored.
void* NativeOf(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kManagedWrapperNativePointerOffset);
}

// The text ends at its first NUL. Strings with a NUL inside are built with
// CreateScriptingStringWithLength instead.
ScriptingStringPtr Text(const char* text)
{
    return CreateScriptingString(text);
}

ScriptingArrayPtr Bytes(const std::string& bytes)
{
    ScriptingArrayPtr array = CreateScriptingArray(KestromCorlib().byteClass, 1, static_cast<int64_t>(bytes.size()));
    // An empty array has no element 0 whose address could be taken, so the copy is skipped.
    if (!bytes.empty())
        std::memcpy(GetScriptingArrayElementPtr(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

class InternalCallsTest : public WebRequestTest
{
protected:
    // The order matters. The managed classes must be defined and the class lookup replaced before
    // BuildWebRequestScriptingClasses runs, because the build finds its classes through that
    // lookup.
    void SetUp() override
    {
        WebRequestTest::SetUp();
        InstallScriptingGCHandleBackend();
        // The flag is a global, and the redirect test leaves it true; without this reset a test
        // run after it would see its redirects fail.
        s_RedirectThrows = false;
        WebClasses();
        m_PreviousSeam = GetScriptingManagerSeam();
        // Starts from a copy of the current seam so that just the class lookup changes and its
        // other entries keep working.
        ScriptingManagerSeam seam = m_PreviousSeam;
        seam.findClass = &FindDefinedClass;
        SetScriptingManagerSeam(&seam);
        BuildWebRequestScriptingClasses();
        RegisterWebRequestInternalCalls();
    }
    void TearDown() override
    {
        // Puts the saved seam back first and then rebuilds, so the class table no longer holds
        // what this fixture's lookup found. The handle backend and the base fixture follow, in
        // reverse order of SetUp.
        SetScriptingManagerSeam(&m_PreviousSeam);
        BuildWebRequestScriptingClasses();
        RemoveScriptingGCHandleBackend();
        WebRequestTest::TearDown();
    }
    ScriptingManagerSeam m_PreviousSeam;

    // Returns a wrapper with its native request and URL in place. The native one must be created
    // first, since setting a URL on a wrapper without one raises. The caller ends it with
    // InternalDestroy.
    ScriptingObjectPtr NewRequest(const std::string& url)
    {
        ScriptingObjectPtr request = CreateScriptingObject(WebClasses().request);
        OrvixWebRequest_InternalCreate(request);
        OrvixWebRequest_InternalSetUrl(request, Text(url.c_str()));
        return request;
    }
    // The caller owns the script's side of the handler and must end it with
    // DownloadHandler_InternalDestroy, even after attaching it to a request.
    ScriptingObjectPtr NewBuffer()
    {
        ScriptingObjectPtr handler = CreateScriptingObject(WebClasses().download);
        DownloadHandler_InternalCreateBuffer(handler);
        return handler;
    }
    // Begins, runs to the end and hands back the managed operation.
    ScriptingObjectPtr BeginAndRun(ScriptingObjectPtr request)
    {
        ScriptingObjectPtr operation = OrvixWebRequest_InternalBegin(request);
        // EXPECT is used because gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(RunUntilDone(GetNativeWebRequest(request)));
        return operation;
    }
    // The reference the managed operation holds on its native one.
    static void ReleaseOperation(ScriptingObjectPtr operation)
    {
        // Call this once per operation: the wrapper's slot is not cleared here, so a second call
        // would release the native object again.
        static_cast<OrvixWebRequestAsyncOperation*>(NativeOf(operation))->Release();
    }
};

TEST_F(InternalCallsTest, SixteenCallsAreRegisteredUnderTheirManagedNames)
{
    // Each name is the full class name, "::" and the method, without a parameter list. A name that
    // differs in one letter would not be found.
    const char* const names[] = {
        "OrvixEngine.Networking.OrvixWebRequest::InternalCreate",
        "OrvixEngine.Networking.OrvixWebRequest::InternalDestroy",
        "OrvixEngine.Networking.OrvixWebRequest::InternalBegin",
        "OrvixEngine.Networking.OrvixWebRequest::InternalSetMethod",
        "OrvixEngine.Networking.OrvixWebRequest::InternalSetCustomMethod",
        "OrvixEngine.Networking.OrvixWebRequest::InternalSetUrl",
        "OrvixEngine.Networking.OrvixWebRequest::get_isDone",
        "OrvixEngine.Networking.OrvixWebRequest::InternalSetRequestHeader",
        "OrvixEngine.Networking.OrvixWebRequest::GetUploadHandler",
        "OrvixEngine.Networking.OrvixWebRequest::set_uploadHandler",
        "OrvixEngine.Networking.OrvixWebRequest::GetDownloadHandler",
        "OrvixEngine.Networking.OrvixWebRequest::set_downloadHandler",
        "OrvixEngine.Networking.UploadHandler::InternalCreateRaw",
        "OrvixEngine.Networking.UploadHandler::InternalDestroy",
        "OrvixEngine.Networking.DownloadHandler::InternalCreateBuffer",
        "OrvixEngine.Networking.DownloadHandler::InternalDestroy",
    };
    for (const char* name : names)
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
    // A non-null result shows that a name is known; this comparison shows that it also leads to
    // the right function.
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.Networking.OrvixWebRequest::get_isDone"),
              reinterpret_cast<const void*>(&OrvixWebRequest_get_isDone));
}

TEST_F(InternalCallsTest, DestroyedRequestsRaiseOnEveryCallAndDestroyTwiceIsHarmless)
{
    ScriptingObjectPtr request = NewRequest("http://127.0.0.1:1/");
    ASSERT_NE(NativeOf(request), nullptr);
    OrvixWebRequest_InternalDestroy(request);
    EXPECT_EQ(NativeOf(request), nullptr);
    // The first destroy cleared the wrapper's pointer, so the second one finds nothing to release.
    // A null wrapper is accepted as well.
    OrvixWebRequest_InternalDestroy(request);
    OrvixWebRequest_InternalDestroy(nullptr);
    EXPECT_EQ(GetWebRequestManager()->GetLiveRequestCount(), 0u);

    // The calls are stored as lambdas and run one at a time below. The last one passes a null
    // wrapper, which has to raise the same exception as a destroyed one.
    const std::function<void()> calls[] = {
        [&] { OrvixWebRequest_InternalBegin(request); },
        [&] { OrvixWebRequest_InternalSetMethod(request, 1); },
        [&] { OrvixWebRequest_InternalSetCustomMethod(request, Text("PATCH")); },
        [&] { OrvixWebRequest_InternalSetUrl(request, Text("http://x/")); },
        [&] { OrvixWebRequest_get_isDone(request); },
        [&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("A"), Text("b")); },
        [&] { OrvixWebRequest_GetUploadHandler(request); },
        [&] { OrvixWebRequest_set_uploadHandler(request, nullptr); },
        [&] { OrvixWebRequest_GetDownloadHandler(request); },
        [&] { OrvixWebRequest_set_downloadHandler(request, nullptr); },
        [&] { OrvixWebRequest_get_isDone(nullptr); },
    };
    for (const auto& call : calls)
    {
        const RaisedException raised = CatchRaised(call);
        EXPECT_EQ(raised.className, "NullReferenceException");
        EXPECT_EQ(raised.message, "OrvixWebRequest has already been destroyed");
    }
}

TEST_F(InternalCallsTest, CreationBeforeTheModuleStartsLeavesTheRequestNull)
{
    // With the module stopped, the manager refuses to create a request. The recorder is set up
    // before the call so that it catches both messages.
    GetWebRequestManager()->StopModule();
    WebLogRecorder log;
    ScriptingObjectPtr request = CreateScriptingObject(WebClasses().request);
    OrvixWebRequest_InternalCreate(request);
    EXPECT_EQ(NativeOf(request), nullptr);
    EXPECT_TRUE(log.Contains("Cannot create web request without initializing the system"));
    EXPECT_TRUE(log.Contains("Unable to initialize OrvixWebRequest"));
    // A wrapper whose creation failed can't be told from a destroyed one: both have a null pointer
    // and raise the same text.
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_get_isDone(request); }).message,
              "OrvixWebRequest has already been destroyed");
}

TEST_F(InternalCallsTest, SettersOfASentRequestRaiseTheirOwnTexts)
{
    LoopbackHttpServer server;
    LoopbackRoute route;
    route.body = "sent";
    // The answer comes late, so the setters below meet a request that has begun but may not have
    // reached its transport yet.
    route.delayMsec = 300;
    server.SetRoute("/r", route);
    ScriptingObjectPtr request = NewRequest(server.Url("/r"));
    ScriptingObjectPtr handler = NewBuffer();
    // The handler has to be attached before Begin; afterwards this same setter raises, as the
    // table below shows.
    OrvixWebRequest_set_downloadHandler(request, handler);
    EXPECT_FALSE(OrvixWebRequest_get_isDone(request));
    ScriptingObjectPtr operation = OrvixWebRequest_InternalBegin(request);
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(OrvixWebRequest_get_isDone(request));
    // The native setter reports the late change as a return code; the exceptions come from the
    // internal calls.
    EXPECT_EQ(GetNativeWebRequest(request)->SetRedirectLimit(3), kWebErrorCannotModifyRequest);

    // Each entry pairs a call with the text it must raise. The two method setters share one text,
    // the others have their own.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { OrvixWebRequest_InternalBegin(request); },
         "OrvixWebRequest has already been sent; cannot begin sending the request again"},
        {[&] { OrvixWebRequest_InternalSetMethod(request, 1); },
         "OrvixWebRequest has already been sent and its request method can no longer be altered"},
        {[&] { OrvixWebRequest_InternalSetCustomMethod(request, Text("PATCH")); },
         "OrvixWebRequest has already been sent and its request method can no longer be altered"},
        {[&] { OrvixWebRequest_InternalSetUrl(request, Text("http://x/")); },
         "OrvixWebRequest has already been sent and its URL cannot be altered"},
        {[&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("A"), Text("b")); },
         "OrvixWebRequest has already been sent and its request headers cannot be altered"},
        {[&] { OrvixWebRequest_set_uploadHandler(request, nullptr); },
         "OrvixWebRequest has already been sent; cannot modify the upload handler"},
        {[&] { OrvixWebRequest_set_downloadHandler(request, nullptr); },
         "OrvixWebRequest has already been sent; cannot modify the download handler"},
    };
    // The first pass meets the request while it is under way, the second after it has finished;
    // both must give the same refusals.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& c : cases)
        {
            const RaisedException raised = CatchRaised(c.first);
            EXPECT_EQ(raised.className, "InvalidOperationException") << c.second;
            EXPECT_EQ(raised.message, c.second);
        }
        // Then once more after the end.
        if (pass == 0)
        {
            // The second pass is meaningful just for a finished request, so the test stops here if
            // the run does not end.
            ASSERT_TRUE(RunUntilDone(GetNativeWebRequest(request)));
            EXPECT_TRUE(OrvixWebRequest_get_isDone(request)) << "still answers after sending";
        }
    }
    // Begin was called again in both passes, yet the server saw a single request.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/r") << "the URL set after Begin never went out";
    // Getting the same wrapper back shows that the refused null setter did not detach the handler.
    EXPECT_EQ(OrvixWebRequest_GetDownloadHandler(request), handler);
    OrvixWebRequest_InternalDestroy(request);
    DownloadHandler_InternalDestroy(handler);
    // The operation's own reference goes last; until then it keeps the native request alive.
    ReleaseOperation(operation);
}

TEST_F(InternalCallsTest, BeginHandsOutTheOperationThatReportsCompletion)
{
    LoopbackHttpServer server;
    LoopbackRoute route;
    route.body = "done";
    server.SetRoute("/r", route);
    ScriptingObjectPtr request = NewRequest(server.Url("/r"));
    ScriptingObjectPtr operation = BeginAndRun(request);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(operation), WebClasses().operation);
    OrvixWebRequestAsyncOperation* native = static_cast<OrvixWebRequestAsyncOperation*>(NativeOf(operation));
    ASSERT_NE(native, nullptr);
    // The operation handed to the script and the request's wrapper lead to the same native
    // request.
    EXPECT_EQ(native->GetRequest(), GetNativeWebRequest(request));
    EXPECT_TRUE(native->IsDone());
    EXPECT_FLOAT_EQ(native->GetProgress(), 1.0f);
    // The native side has dropped its link to the managed object, while the managed object still
    // points to the native one, as the NativeOf call above shows.
    EXPECT_FALSE(native->HasManagedWrapper()) << "the completion ran and let the wrapper go";
    EXPECT_EQ(GetNativeWebRequest(request)->GetState(), OrvixWebRequest::kStateDone);
    // The operation keeps its request: destroying the managed request leaves the native one alive.
    OrvixWebRequest_InternalDestroy(request);
    // Two holders kept the request alive, the managed wrapper and the operation. One is gone, so
    // the count is still 1.
    EXPECT_EQ(GetWebRequestManager()->GetLiveRequestCount(), 1u);
    // Takes the place of ReleaseOperation. It drops the last reference, and the request goes with
    // the operation, so native must not be used after this line.
    native->Release();
    EXPECT_EQ(GetWebRequestManager()->GetLiveRequestCount(), 0u);
}

TEST_F(InternalCallsTest, HeadersAndMethodsAreCheckedAsScriptsSetThem)
{
    ScriptingObjectPtr request = NewRequest("http://127.0.0.1:1/");
    const RaisedException reserved =
        CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("Content-Length"), Text("3")); });
    EXPECT_EQ(reserved.className, "InvalidOperationException");
    EXPECT_EQ(reserved.message, "Cannot override system-specified headers");
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("A B"), Text("c")); }).message,
              "Header name contains invalid characters");
    // Parentheses are refused for From, though a custom name such as X-Comment may carry them, so
    // the managed call has to pass both name and value to the check.
    EXPECT_EQ(
        CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("From"), Text("(x)")); }).message,
        "Header value contains invalid characters");
    // "not raised" is what CatchRaised reports when the call returns normally, so this line checks
    // for success.
    EXPECT_EQ(
        CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("X-Ok"), Text("fine")); }).message,
        "not raised");
    EXPECT_STREQ(GetNativeWebRequest(request)->GetRequestHeaders().GetValue("x-ok"), "fine");
    // A NUL inside a managed string would cut what the checks see: refused whole.
    ScriptingStringPtr nulName = CreateScriptingStringWithLength("X-A\0Host", 9);
    // The part before the NUL is a harmless "a"; behind it come a line break and what would be a
    // second header.
    ScriptingStringPtr nulValue = CreateScriptingStringWithLength("a\0\r\nHost: b", 12);
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, nulName, Text("v")); }).message,
              "Header name contains invalid characters");
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_InternalSetRequestHeader(request, Text("X-B"), nulValue); }).message,
              "Header value contains invalid characters");
    // X-Ok is the one header stored; the five refused calls left nothing behind.
    EXPECT_EQ(GetNativeWebRequest(request)->GetRequestHeaders().GetCount(), 1u);

    // A method the wire cannot carry is refused when the request begins; nothing is sent.
    OrvixWebRequest_InternalSetMethod(request, 9);
    const RaisedException method = CatchRaised([&] { OrvixWebRequest_InternalBegin(request); });
    EXPECT_EQ(method.className, "InvalidOperationException");
    EXPECT_EQ(method.message, "Invalid HTTP Method");
    // A refused Begin leaves the request as created and without an operation, so its method can
    // still be corrected, as the next lines do.
    EXPECT_EQ(GetNativeWebRequest(request)->GetState(), OrvixWebRequest::kStateCreated);
    EXPECT_EQ(GetNativeWebRequest(request)->GetAsyncOperation(), nullptr);
    // The space makes this unusable as a method on the request line, and again it is Begin that
    // refuses it.
    OrvixWebRequest_InternalSetCustomMethod(request, Text("BAD METHOD"));
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_InternalBegin(request); }).message, "Invalid HTTP Method");
    OrvixWebRequest_InternalSetCustomMethod(request, Text("PATCH"));
    // Setting a custom method also switches the method number to kWebMethodCustom.
    EXPECT_EQ(GetNativeWebRequest(request)->GetMethod(), kWebMethodCustom);
    EXPECT_EQ(std::string(GetNativeWebRequest(request)->GetCustomMethod().c_str()), "PATCH");
    // Choosing a numbered method clears the custom text, so the two can't contradict each other.
    OrvixWebRequest_InternalSetMethod(request, 1);
    EXPECT_TRUE(GetNativeWebRequest(request)->GetCustomMethod().empty());
    OrvixWebRequest_InternalDestroy(request);
}

TEST_F(InternalCallsTest, HandlersKeepTheirWrappersUntilDestroyed)
{
    ScriptingObjectPtr upload = CreateScriptingObject(WebClasses().upload);
    // An empty array and null are treated differently: the empty array raises and leaves the
    // wrapper without a native handler, while null creates a handler with nothing to send.
    const RaisedException empty = CatchRaised([&] { UploadHandler_InternalCreateRaw(upload, Bytes("")); });
    EXPECT_EQ(empty.className, "ArgumentException");
    EXPECT_EQ(empty.message, "Cannot create a data handler without payload data");
    EXPECT_EQ(NativeOf(upload), nullptr);
    UploadHandler_InternalCreateRaw(upload, nullptr);
    ASSERT_NE(NativeOf(upload), nullptr);
    EXPECT_EQ(static_cast<UploadHandler*>(NativeOf(upload))->GetRemaining(), 0u);
    UploadHandler_InternalDestroy(upload);
    // A destroyed wrapper can be given a new native handler; the seven letters of "payload" are
    // its remaining bytes.
    UploadHandler_InternalCreateRaw(upload, Bytes("payload"));
    UploadHandler* native = static_cast<UploadHandler*>(NativeOf(upload));
    EXPECT_EQ(native->GetRemaining(), 7u);
    // The link also runs back from the native handler to its wrapper, which lets the request's
    // getter return the same managed object below.
    EXPECT_EQ(native->GetScriptingWrapper(), upload);

    ScriptingObjectPtr request = NewRequest("http://127.0.0.1:1/");
    // A request without handlers returns null and does not raise. That differs from a handler that
    // was attached and then destroyed, checked further down.
    EXPECT_EQ(OrvixWebRequest_GetDownloadHandler(request), nullptr);
    EXPECT_EQ(OrvixWebRequest_GetUploadHandler(request), nullptr);
    OrvixWebRequest_set_uploadHandler(request, upload);
    EXPECT_EQ(OrvixWebRequest_GetUploadHandler(request), upload);
    ScriptingObjectPtr download = NewBuffer();
    OrvixWebRequest_set_downloadHandler(request, download);
    EXPECT_EQ(OrvixWebRequest_GetDownloadHandler(request), download);

    // Destroyed while still attached: the request keeps the native handler, the script has none.
    DownloadHandler_InternalDestroy(download);
    // The second call finds the pointer already cleared and does nothing.
    DownloadHandler_InternalDestroy(download);
    EXPECT_EQ(NativeOf(download), nullptr);
    // The request still has the native handler, but there is no wrapper left to return, so the
    // getter raises instead of answering null.
    const RaisedException gone = CatchRaised([&] { OrvixWebRequest_GetDownloadHandler(request); });
    EXPECT_EQ(gone.className, "NullReferenceException");
    EXPECT_EQ(gone.message, "DownloadHandler has already been destroyed");
    UploadHandler_InternalDestroy(upload);
    EXPECT_EQ(CatchRaised([&] { OrvixWebRequest_GetUploadHandler(request); }).message,
              "UploadHandler has already been destroyed");
    // Detaching by null still works after the handler was destroyed, and the getter goes back to
    // returning null.
    OrvixWebRequest_set_downloadHandler(request, nullptr);
    EXPECT_EQ(OrvixWebRequest_GetDownloadHandler(request), nullptr);
    OrvixWebRequest_InternalDestroy(request);
}

TEST_F(InternalCallsTest, RedirectsAreResolvedByTheManagedRedirectTo)
{
    // If the managed method had not been found, the rest of the test would say nothing about it,
    // so the test stops here.
    ASSERT_NE(GetWebRequestScriptingClasses().webRequestUtilsRedirectTo, nullptr);
    LoopbackHttpServer server;
    LoopbackRoute moved;
    moved.status = 302;
    // Relative to "/a/from" the base directory is "/a/"; ".." climbs to "/", which gives
    // "/to?x=1".
    moved.headers.push_back({"Location", "../to?x=1"});
    server.SetRoute("/a/from", moved);
    LoopbackRoute arrived;
    arrived.body = "arrived";
    // Routes match the path up to '?', so this one also answers "/to?x=1".
    server.SetRoute("/to", arrived);

    ScriptingObjectPtr request = NewRequest(server.Url("/a/from"));
    ScriptingObjectPtr handler = NewBuffer();
    OrvixWebRequest_set_downloadHandler(request, handler);
    // The operation can be released at once: the managed request keeps its own hold on the native
    // one, whose state is read next.
    ReleaseOperation(BeginAndRun(request));
    EXPECT_EQ(GetNativeWebRequest(request)->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(server.Requests().back().target, "/to?x=1");
    // After a redirect the request reports the URL it ended at, not the one it was given.
    EXPECT_EQ(std::string(GetNativeWebRequest(request)->GetUrl().c_str()), server.Url("/to?x=1"));
    OrvixWebRequest_InternalDestroy(request);

    // A failing resolution is logged and leaves no URL to go to.
    s_RedirectThrows = true;
    WebLogRecorder log;
    ScriptingObjectPtr failing = NewRequest(server.Url("/a/from"));
    // The handler is used for a second request. It outlived the first because the script's wrapper
    // was not destroyed.
    OrvixWebRequest_set_downloadHandler(failing, handler);
    ReleaseOperation(BeginAndRun(failing));
    // A failed resolution ends the request as failed, with its URL emptied, rather than done with
    // the 302 as its answer.
    EXPECT_EQ(GetNativeWebRequest(failing)->GetState(), OrvixWebRequest::kStateFailed);
    EXPECT_TRUE(GetNativeWebRequest(failing)->GetUrl().empty());
    EXPECT_TRUE(log.Contains("OrvixWebRequest redirect failed: ")) << "logged with its prefix";
    // The first run sent two requests, "/a/from" and "/to?x=1"; the failing one adds its single
    // "/a/from".
    EXPECT_EQ(server.Requests().size(), 3u) << "nothing is sent after the failed resolution";
    OrvixWebRequest_InternalDestroy(failing);
    DownloadHandler_InternalDestroy(handler);
}
} // namespace
