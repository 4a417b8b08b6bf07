// The managed web request, form and WWW classes over recording web calls, and the URL completion
// and redirect resolution of WebRequestUtils over the class library's URI. Expected URLs follow
// RFC 3986's reference resolution (section 5.4's examples for the relative forms); the form bodies
// follow the URL-encoded form format (name=value pairs joined by "&", "+" for a space, "%XX"
// upper-case escapes of the UTF-8 bytes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WebRequestUtils.h"
#include "Runtime/Mono/ManagedApi/WebRequestWWWModule/WWW.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;
using namespace OrvixEngine::Networking;
using OrvixEngineInternal::WebRequestUtils;

KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}

// A null string becomes a visible word, so a recorder can log it and it can't be mistaken for an
// empty one.
std::string Text(const KestromString* text)
{
    return text != nullptr ? KestromStringToUTF8(text) : "(null)";
}

// Takes the length from the array, since the bytes have no terminator. The array must not be null.
std::string Bytes(ManagedArray<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Elements()), bytes->Length());
}

// Every native call the managed side made, in order.
std::vector<std::string> s_Calls;
bool s_Done = false;
// Starts at 1 so that no request gets a null pointer. It isn't reset between tests, so the numbers
// don't repeat.
int s_NextNative = 1;

// Puts a made-up number into the pointer field at byte 16 of the object, where the managed class
// keeps its native request. The offset has to follow the class's layout. The number must never be
// used as an address.
void Created(KestromObject* self)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + 16) = reinterpret_cast<void*>(intptr_t(s_NextNative++));
    s_Calls.push_back("create");
}
// Clears the field that Created filled, so a destroyed request holds no native pointer any more.
void Destroyed(KestromObject* self)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + 16) = nullptr;
    s_Calls.push_back("destroy");
}
// Logs the bare code. The tests below see 0 for GET, 1 for POST and 3 for HEAD.
void SetMethod(KestromObject*, int32_t code)
{
    s_Calls.push_back("method " + std::to_string(code));
}
void SetCustomMethod(KestromObject*, KestromString* name)
{
    s_Calls.push_back("custom " + Text(name));
}
void SetUrl(KestromObject*, KestromString* url)
{
    s_Calls.push_back("url " + Text(url));
}
void SetHeader(KestromObject*, KestromString* name, KestromString* value)
{
    s_Calls.push_back("header " + Text(name) + ": " + Text(value));
}
// One pair of handlers for all requests: the getters return whatever was set last, no matter which
// request asks. This suits tests that work with one request at a time.
KestromObject* s_Upload = nullptr;
KestromObject* s_Download = nullptr;
// Setting a handler is not logged, so the expected call lists show handlers being created and
// destroyed but not attached.
void SetUpload(KestromObject*, KestromObject* handler)
{
    s_Upload = handler;
}
void SetDownload(KestromObject*, KestromObject* handler)
{
    s_Download = handler;
}
KestromObject* GetUpload(KestromObject*)
{
    return s_Upload;
}
KestromObject* GetDownload(KestromObject*)
{
    return s_Download;
}
// A null array is logged as "raw none" and an empty one as "raw ", so the two can be told apart.
void CreateRaw(KestromObject*, KestromArray* data)
{
    s_Calls.push_back(data == nullptr
                          ? "raw none"
                          : "raw " + std::string(reinterpret_cast<const char*>(data->elements), data->length));
}
void CreateBuffer(KestromObject*)
{
    s_Calls.push_back("buffer");
}
// Stands in for both the upload and the download handler, so the log doesn't say which one was
// destroyed.
void HandlerDestroyed(KestromObject*)
{
    s_Calls.push_back("handler destroy");
}
bool IsDone(KestromObject*)
{
    return s_Done;
}
// Returns a real operation object, since the managed caller expects one, but starts nothing; a
// test ends the request by setting s_Done.
KestromObject* Begin(KestromObject*)
{
    s_Calls.push_back("begin");
    return KestromAllocateObject(OrvixWebRequestAsyncOperation::ManagedClass());
}

class WebRequestApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.Networking.OrvixWebRequest::InternalCreate", reinterpret_cast<const void*>(&Created)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalDestroy", reinterpret_cast<const void*>(&Destroyed)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalBegin", reinterpret_cast<const void*>(&Begin)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalSetMethod", reinterpret_cast<const void*>(&SetMethod)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalSetCustomMethod",
             reinterpret_cast<const void*>(&SetCustomMethod)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalSetUrl", reinterpret_cast<const void*>(&SetUrl)},
            {"OrvixEngine.Networking.OrvixWebRequest::get_isDone", reinterpret_cast<const void*>(&IsDone)},
            {"OrvixEngine.Networking.OrvixWebRequest::InternalSetRequestHeader",
             reinterpret_cast<const void*>(&SetHeader)},
            {"OrvixEngine.Networking.OrvixWebRequest::GetUploadHandler", reinterpret_cast<const void*>(&GetUpload)},
            {"OrvixEngine.Networking.OrvixWebRequest::set_uploadHandler", reinterpret_cast<const void*>(&SetUpload)},
            {"OrvixEngine.Networking.OrvixWebRequest::GetDownloadHandler", reinterpret_cast<const void*>(&GetDownload)},
            {"OrvixEngine.Networking.OrvixWebRequest::set_downloadHandler",
             reinterpret_cast<const void*>(&SetDownload)},
            {"OrvixEngine.Networking.UploadHandler::InternalCreateRaw", reinterpret_cast<const void*>(&CreateRaw)},
            {"OrvixEngine.Networking.UploadHandler::InternalDestroy", reinterpret_cast<const void*>(&HandlerDestroyed)},
            {"OrvixEngine.Networking.DownloadHandler::InternalCreateBuffer",
             reinterpret_cast<const void*>(&CreateBuffer)},
            {"OrvixEngine.Networking.DownloadHandler::InternalDestroy",
             reinterpret_cast<const void*>(&HandlerDestroyed)},
        };
        // Registered by name with the signatures cast away, so a function that doesn't match its
        // call would compile all the same.
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
        s_Calls.clear();
        // A handler left by an earlier test would otherwise be handed out by the getters.
        s_Upload = s_Download = nullptr;
        s_Done = false;
    }
};

TEST(WebRequestUtilsTest, InitialUrlsCompleteAgainstTheLocalBase)
{
    // The base gives what the target lacks: "//h/a" takes the scheme, "/a" the host as well.
    // "../c" can't climb above the root and becomes "/c". The scheme and host turn to lower case
    // and the default port 443 goes, while 8080 stays. A "blob:" target comes back as it is.
    const struct
    {
        const char* target;
        const char* url;
    } cases[] = {
        {"//h/a", "http://h/a"},
        {"/a", "http://localhost/a"},
        {"a/b", "http://localhost/a/b"},
        {"../c", "http://localhost/c"},
        {"www.example.com/x", "http://www.example.com/x"},
        {"HTTPS://Example.COM:443/a/./b/../c", "https://example.com/a/c"},
        {"http://h:8080", "http://h:8080/"},
        {"http://h/a b", "http://h/a%20b"},
        // An escape in the target: the display form, its printable escapes decoded, "/" kept.
        {"http://h/a%41%2F", "http://h/aA%2F"},
        {"blob:anything at all", "blob:anything at all"},
        {"file:///tmp/a%20b", "file:///tmp/a b"},
        {"FILE:///tmp/x", "FILE:///tmp/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WebRequestUtils::MakeInitialUrl(S(c.target), S("http://localhost/"))), c.url) << c.target;
    // A null target raises instead of yielding the base.
    EXPECT_EQ(CatchRaised([] { WebRequestUtils::MakeInitialUrl(nullptr, S("http://localhost/")); }).className,
              "NullReferenceException");
    const RaisedException noHost = CatchRaised([] { WebRequestUtils::MakeInitialUrl(S("http://"), S("http://l/")); });
    EXPECT_EQ(noHost.className, "UriFormatException");
    EXPECT_EQ(noHost.message, "Invalid URI: The hostname could not be parsed.");
    // 99999 is above 65535, the highest port there is.
    EXPECT_EQ(CatchRaised([] { WebRequestUtils::MakeInitialUrl(S("http://h:99999/"), S("http://l/")); }).className,
              "UriFormatException");
}

TEST(WebRequestUtilsTest, RedirectsResolveAgainstTheRequestUrlUnlessAbsolute)
{
    // The request is at /p/q, so "r" replaces the last segment and gives /p/r, and "../r" goes up
    // from /p/ to /r. "//cdn.net/f" keeps just the scheme, and "?y" keeps the whole path.
    const struct
    {
        const char* location;
        const char* url;
    } cases[] = {
        {"https://other.org/z", "https://other.org/z"},
        {"/x", "http://a.com/x"},
        {"r", "http://a.com/p/r"},
        {"../r?q=1", "http://a.com/r?q=1"},
        {"//cdn.net/f", "http://cdn.net/f"},
        {"?y", "http://a.com/p/q?y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WebRequestUtils::RedirectTo(S("http://a.com/p/q"), S(c.location))), c.url) << c.location;
    // An empty location is not taken as the same address: it raises.
    EXPECT_EQ(CatchRaised([] { WebRequestUtils::RedirectTo(S("http://a.com/"), S("")); }).className,
              "IndexOutOfRangeException");
}

TEST_F(WebRequestApiTest, MethodsAndHeadersAreCheckedBeforeTheNativeRequest)
{
    OrvixWebRequest* request = OrvixWebRequest::New(S("/data"), S("get"));
    // The native request is created first, because the calls after it work on that request. The
    // relative address is completed against localhost, and "get" is recognised in lower case.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"create", "url http://localhost/data", "method 0"}));
    EXPECT_TRUE(request->get_disposeDownloadHandlerOnDispose());
    EXPECT_TRUE(request->get_disposeUploadHandlerOnDispose());
    s_Calls.clear();
    // PATCH has no code of its own, so it goes out as a custom name in upper case. "Head" is
    // matched without regard to case and sent as its code.
    request->set_method(S("patch"));
    request->set_method(S("Head"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"custom PATCH", "method 3"}));
    s_Calls.clear();
    EXPECT_EQ(CatchRaised([&] { request->set_method(S("")); }).className, "ArgumentException");
    EXPECT_EQ(CatchRaised([&] { request->set_method(nullptr); }).className, "ArgumentException");
    // A null value is refused, and so is an empty name, but the empty value further down is
    // accepted and sent.
    EXPECT_EQ(CatchRaised([&] { request->SetRequestHeader(S("X-A"), nullptr); }).className, "ArgumentException");
    EXPECT_EQ(CatchRaised([&] { request->SetRequestHeader(S(""), S("v")); }).className, "ArgumentException");
    EXPECT_TRUE(s_Calls.empty()) << "nothing reached the native request, so the method stays " << s_Calls.size();
    request->SetRequestHeader(S("X-A"), S(""));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"header X-A: "}));
}

TEST_F(WebRequestApiTest, DisposingTwiceReleasesOnceWithTheHandlersItsFlagsName)
{
    OrvixWebRequest* request = OrvixWebRequest::Post(S("http://h/"), nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"create", "url http://h/", "method 1", "raw none", "buffer"}))
        << "a null form: no payload and no form headers";
    s_Calls.clear();
    // Both flags are on by default; with this one off, the upload handler has to survive the
    // request.
    request->set_disposeUploadHandlerOnDispose(false);
    request->Dispose();
    request->Dispose();
    // One handler, the download one, goes before the request itself, and the second Dispose adds
    // nothing.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"handler destroy", "destroy"}));
}

TEST(WWWFormTest, FieldsRenderAsUrlEncodedFormData)
{
    // Names and values are escaped alike. A space becomes "+", so a literal "+" has to be written
    // as "%2B", and "&" and "=" are escaped because they separate the pairs. Each UTF-8 byte gets
    // its own escape: the two bytes C3 A9 give "%C3%A9". "~" stays as it is.
    const struct
    {
        std::vector<std::pair<const char*, const char*>> fields;
        const char* body;
    } cases[] = {
        {{{"a", "1"}, {"b", "x y"}}, "a=1&b=x+y"},
        {{{"q", "fish&chips=good"}}, "q=fish%26chips%3Dgood"},
        {{{"name", "\xC3\xA9t\xC3\xA9"}}, "name=%C3%A9t%C3%A9"},
        {{{"p%+", "100%"}}, "p%25%2B=100%25"},
        {{{"tab", "\t~"}}, "tab=%09~"},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        // Fields add up within a form, so each case needs a new one.
        WWWForm* form = WWWForm::New();
        for (const auto& field : c.fields)
            form->AddField(S(field.first), S(field.second));
        EXPECT_EQ(Bytes(form->get_data()), c.body);
    }
    WWWForm* form = WWWForm::New();
    // The null value has to be refused before the name is stored, or the body would hold half a
    // pair.
    EXPECT_EQ(CatchRaised([&] { form->AddField(S("k"), nullptr); }).className, "ArgumentNullException");
    EXPECT_EQ(Bytes(form->get_data()), "") << "a refused value leaves no name behind";
    ManagedStringDictionary<KestromString*>* headers = form->get_headers();
    // The content type is there even though the form has no fields.
    ASSERT_EQ(headers->get_Count(), 1);
    EXPECT_EQ(Text(headers->KeyAt(0)), "Content-Type");
    EXPECT_EQ(Text(headers->ValueAt(0)), "application/x-www-form-urlencoded");
}

TEST(WWWTranscoderTest, DecodingCopiesShortEscapesAndMarksBadDigits)
{
    // An escape cut off by the end of the text is copied as it stands ("x%4"). One with a bad
    // digit becomes a single "?" and uses up all three characters: in "%%41" the escape is "%%4",
    // and the "1" left over follows the "?".
    const struct
    {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a+b%20c", "a b c"}, {"%C3%A9", "\xC3\xA9"}, {"x%4", "x%4"}, {"%zz", "?"}, {"%4z", "?"}, {"%%41", "?1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WWWTranscoder::URLDecode(S(c.text), KestromEncodingUTF8())), c.decoded) << c.text;
}

TEST_F(WebRequestApiTest, PostedFormsCarryTheirBodyAndHeader)
{
    WWWForm* form = WWWForm::New();
    form->AddField(S("score"), S("12"));
    OrvixWebRequest::Post(S("http://h/s"), form);
    // The form is turned into bytes for the raw upload handler, and its header is set after both
    // handlers are made.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"create", "url http://h/s", "method 1", "raw score=12", "buffer",
                                                 "header Content-Type: application/x-www-form-urlencoded"}));
}

TEST_F(WebRequestApiTest, WWWWaitsUntilTheRequestIsDoneWhateverItsOutcome)
{
    WWW* www = WWW::New(S("http://h/p"), WWWForm::New());
    // Making the object already begins the request, so there is no separate call to send it.
    EXPECT_EQ(s_Calls.back(), "begin") << "under way when made";
    EXPECT_TRUE(www->get_keepWaiting());
    EXPECT_TRUE(www->MoveNext()) << "the coroutine keeps waiting";
    // A failed request is finished as well: the native request reports done in every end state.
    s_Done = true;
    // keepWaiting and MoveNext have to agree, as both tell a coroutine whether to go on waiting.
    EXPECT_FALSE(www->get_keepWaiting());
    EXPECT_FALSE(www->MoveNext()) << "the coroutine resumes";
    EXPECT_TRUE(www->get_isDone());
    s_Calls.clear();
    www->Dispose();
    // Disposing the WWW releases the request it owns, as the last of its calls.
    EXPECT_EQ(s_Calls.back(), "destroy");
}
} // namespace
