// Requests against the loopback server: the engine's version header, redirects with their methods
// and bodies, limits, missing locations, HTTP errors, unknown hosts, chunked bodies, a second Begin,
// the manager's refusal and its cleanup, and what redirects do with credentials.
#include "Modules/Web/Tests/WebRequestTestSupport.h"

#include "Modules/Web/WebRequestError.h"

namespace
{
LoopbackRoute Answer(int status, const std::string& body = "", const char* location = nullptr)
{
    LoopbackRoute route;
    route.status = status;
    route.reason = status == 200 ? "OK" : (status == 404 ? "Not Found" : "Moved");
    route.body = body;
    if (location != nullptr)
        route.headers.push_back({"Location", location});
    return route;
}

class LoopbackRequestTest : public WebRequestTest
{
protected:
    LoopbackHttpServer server;
};

TEST_F(LoopbackRequestTest, EveryRequestCarriesTheEngineVersionAndTheBodyArrives)
{
    server.SetRoute("/hello", Answer(200, "hello world"));
    OrvixWebRequest* request = MakeRequest(server.Url("/hello?x=1"));
    // A script cannot set or override the version header.
    EXPECT_EQ(request->SetRequestHeader("X-Orvix-Version", "0"), kWebErrorHeaderReserved);
    EXPECT_EQ(request->SetRequestHeader("X-Custom", "kept"), 0);
    ASSERT_EQ(request->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(request->GetResult(), 0);
    EXPECT_EQ(Body(request), "hello world");
    EXPECT_FLOAT_EQ(request->GetDownloadProgress(), 1.0f);
    EXPECT_TRUE(request->GetDownloadHandler()->IsDone());
    const std::vector<LoopbackRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/hello?x=1");
    EXPECT_EQ(seen[0].Header("X-Orvix-Version"), "3016.4.1f5");
    EXPECT_EQ(seen[0].Header("X-Custom"), "kept");
    ASSERT_EQ(request->GetResponses().GetCount(), 1u);
    const StatusHelper& response = request->GetResponses().Get(0);
    EXPECT_EQ(response.GetStatusCode(), 200);
    EXPECT_STREQ(response.GetHeaders().GetValue("Status"), "HTTP/1.1 200 OK");
    EXPECT_STREQ(response.GetHeaders().GetValue("content-length"), "11");
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent) << "a Begin after completion";
    request->Release();
}

TEST_F(LoopbackRequestTest, SecondBeginIsRefusedAndRequestsShareTheirConnection)
{
    server.SetRoute("/a", Answer(200, "a"));
    OrvixWebRequest* first = MakeRequest(server.Url("/a"));
    ASSERT_EQ(first->Begin(), 0);
    EXPECT_EQ(first->Begin(), kWebErrorAlreadySent);
    ASSERT_TRUE(RunUntilDone(first));
    first->Release();
    OrvixWebRequest* second = MakeRequest(server.Url("/a"));
    ASSERT_EQ(second->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(second));
    EXPECT_EQ(Body(second), "a");
    second->Release();
    EXPECT_EQ(server.ConnectionCount(), 1) << "the host kept its connection";
}

TEST_F(LoopbackRequestTest, RedirectsChangeMethodAndBodyByTheirStatus)
{
    struct Case
    {
        int status;
        bool withHandler;
        const char* method;
        bool bodyKept;
    };
    const Case cases[] = {
        {302, true, "GET", false},  {303, true, "GET", false},  {307, true, "POST", true},
        {301, true, "POST", false}, {302, false, "GET", false},
    };
    for (const Case& c : cases)
    {
        WebLogRecorder log;
        LoopbackHttpServer local;
        local.SetRoute("/from", Answer(c.status, "moved", "/to"));
        local.SetRoute("/to", Answer(200, "arrived"));
        OrvixWebRequest* request = MakeRequest(local.Url("/from"), c.withHandler);
        request->SetMethod(kWebMethodPost);
        SetBody(request, "payload", "text/plain");
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request)) << c.status;
        EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone) << c.status;
        const std::vector<LoopbackRequest> seen = local.Requests();
        ASSERT_EQ(seen.size(), 2u) << c.status;
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].body, "payload");
        EXPECT_EQ(seen[0].Header("Content-Type"), "text/plain");
        EXPECT_EQ(seen[1].target, "/to");
        EXPECT_EQ(seen[1].method, c.method) << c.status;
        EXPECT_EQ(seen[1].body, c.bodyKept ? "payload" : "") << c.status;
        EXPECT_EQ(seen[1].Header("X-Orvix-Version"), "3016.4.1f5");
        if (c.withHandler)
        {
            EXPECT_EQ(Body(request), "arrived") << "the redirect's own body is not delivered";
        }
        const std::string warning =
            "Redirect to " + local.Url("/to") + " expects a GET, but DownloadHandler is not set";
        EXPECT_EQ(log.Contains(warning), !c.withHandler) << c.status;
        ASSERT_EQ(request->GetResponses().GetCount(), 2u);
        EXPECT_EQ(request->GetResponses().Get(0).GetStatusCode(), c.status);
        EXPECT_EQ(request->GetRedirectCount(), 1);
        request->Release();
    }
}

TEST_F(LoopbackRequestTest, RedirectFailuresEndTheRequest)
{
    server.SetRoute("/loop", Answer(302, "", "/loop"));
    server.SetRoute("/nowhere", Answer(301));
    server.SetRoute("/to-file", Answer(302, "", "file:///etc/hostname"));
    struct Case
    {
        const char* path;
        int32_t limit;
        int32_t result;
        size_t requests;
    };
    const Case cases[] = {
        {"/loop", 0, kWebErrorRedirectLimitExceeded, 1},
        {"/loop", 3, kWebErrorRedirectLimitExceeded, 4},
        {"/nowhere", 32, kWebErrorInvalidRedirect, 1},
        // A server cannot send the request to a file (or any scheme but http and https).
        {"/to-file", 32, kWebErrorUnsupportedProtocol, 1},
    };
    size_t before = 0;
    for (const Case& c : cases)
    {
        OrvixWebRequest* request = MakeRequest(server.Url(c.path));
        EXPECT_EQ(request->SetRedirectLimit(c.limit), 0);
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request)) << c.path;
        EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateFailed) << c.path;
        EXPECT_EQ(request->GetResult(), c.result) << c.path;
        EXPECT_EQ(server.Requests().size() - before, c.requests) << c.path;
        before = server.Requests().size();
        EXPECT_TRUE(Body(request).empty()) << c.path;
        EXPECT_TRUE(request->GetResponses().Last()->IsRedirect()) << "the last status is kept";
        request->Release();
    }
    EXPECT_STREQ(GetWebRequestErrorMessage(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebRequestErrorMessage(4), "Unsupported Protocol");
}

TEST_F(LoopbackRequestTest, HttpErrorsAndUnknownHostsEndInTheirStates)
{
    server.SetRoute("/missing", Answer(404, "not here"));
    OrvixWebRequest* missing = MakeRequest(server.Url("/missing"));
    ASSERT_EQ(missing->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(missing));
    EXPECT_EQ(missing->GetState(), OrvixWebRequest::kStateHttpError);
    EXPECT_EQ(missing->GetResult(), kWebErrorGenericHttp);
    EXPECT_EQ(Body(missing), "not here") << "the body of an error is delivered";
    missing->Release();

    OrvixWebRequest* unknown = MakeRequest("http://host.invalid/");
    ASSERT_EQ(unknown->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(unknown, 30.0));
    EXPECT_EQ(unknown->GetState(), OrvixWebRequest::kStateFailed);
    EXPECT_EQ(unknown->GetResult(), kWebErrorCannotResolveHost);
    unknown->Release();
}

TEST_F(LoopbackRequestTest, ChunkedBodiesArriveWhole)
{
    std::string body;
    for (int i = 0; i < 5000; ++i)
        body += static_cast<char>('a' + i % 26);
    LoopbackRoute route = Answer(200, body);
    route.chunkSize = 333;
    server.SetRoute("/chunked", route);
    OrvixWebRequest* request = MakeRequest(server.Url("/chunked"));
    ASSERT_EQ(request->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(Body(request), body);
    request->Release();
}

TEST_F(LoopbackRequestTest, ContentTypeComesFromTheUploadHandlerUnlessTheScriptSetOne)
{
    server.SetRoute("/post", Answer(200, "ok"));
    struct Case
    {
        const char* handlerType;
        const char* scriptType;
        const char* sent;
    };
    const Case cases[] = {
        {"application/json", nullptr, "application/json"},
        {"", nullptr, "application/octet-stream"},
        {"application/json", "text/csv", "text/csv"},
    };
    for (const Case& c : cases)
    {
        OrvixWebRequest* request = MakeRequest(server.Url("/post"));
        request->SetMethod(kWebMethodPut);
        SetBody(request, "{}", c.handlerType);
        if (c.scriptType != nullptr)
            request->SetRequestHeader("content-type", c.scriptType);
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request));
        const LoopbackRequest seen = server.Requests().back();
        EXPECT_EQ(seen.method, "PUT");
        EXPECT_EQ(seen.body, "{}");
        EXPECT_EQ(seen.Header("Content-Type"), c.sent);
        request->Release();
    }
}

TEST_F(LoopbackRequestTest, MethodsThatCannotGoOnTheWireAreRefusedAtBegin)
{
    server.SetRoute("/m", Answer(200, "ok"));
    struct Case
    {
        int32_t method;
        const char* custom;
        int32_t begin;
        const char* sent;
    };
    const Case cases[] = {
        {5, nullptr, kWebErrorInvalidMethod, nullptr},
        {-1, nullptr, kWebErrorInvalidMethod, nullptr},
        {kWebMethodCustom, "GET /admin HTTP/1.1\r\nX:", kWebErrorInvalidMethod, nullptr},
        {kWebMethodCustom, "", kWebErrorInvalidMethod, nullptr},
        {kWebMethodCustom, "PATCH", 0, "PATCH"},
        {kWebMethodHead, nullptr, 0, "HEAD"},
    };
    for (const Case& c : cases)
    {
        const size_t before = server.Requests().size();
        OrvixWebRequest* request = MakeRequest(server.Url("/m"));
        if (c.custom != nullptr)
            request->SetCustomMethod(c.custom);
        else
            request->SetMethod(c.method);
        EXPECT_EQ(request->Begin(), c.begin) << c.method;
        if (c.begin == 0)
        {
            ASSERT_TRUE(RunUntilDone(request));
            EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone);
            ASSERT_EQ(server.Requests().size(), before + 1);
            EXPECT_EQ(server.Requests().back().method, c.sent);
        }
        else
        {
            EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateCreated) << "nothing sent";
            EXPECT_EQ(server.Requests().size(), before);
        }
        request->Release();
    }
    EXPECT_STREQ(GetWebRequestErrorMessage(36), "Invalid HTTP Method");
}

TEST_F(LoopbackRequestTest, ProgressWithoutHandlersIsZeroUntilDone)
{
    LoopbackRoute slow = Answer(200, "late");
    slow.delayMsec = 100;
    server.SetRoute("/slow", slow);
    OrvixWebRequest* request = MakeRequest(server.Url("/slow"), false);
    OrvixWebRequestAsyncOperation* operation =
        CreateAsyncOperation<OrvixWebRequestAsyncOperation>(kMemWebRequest, request);
    operation->AddRef();
    request->SetAsyncOperation(operation);
    ASSERT_EQ(request->Begin(), 0);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetAsyncOperation(), nullptr) << "the completion was queued and the reference dropped";
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    request->Release();
}

TEST_F(LoopbackRequestTest, RedirectsToAnotherOriginDropWhatIdentifiesTheUser)
{
    LoopbackHttpServer other;
    other.SetRoute("/landing", Answer(200, "other"));
    const std::string target = "http://u:p@" + other.Url("/landing?keep=1").substr(7);
    server.SetRoute("/same", Answer(302, "", "/final?q=2"));
    server.SetRoute("/final", Answer(200, "same"));
    server.SetRoute("/away", Answer(307, "", target.c_str()));
    for (const char* path : {"/same", "/away"})
    {
        OrvixWebRequest* request = MakeRequest(server.Url(path));
        request->SetRequestHeader("Authorization", "Bearer secret");
        request->SetRequestHeader("Cookie", "session=1");
        request->SetRequestHeader("X-Other", "kept");
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request));
        EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone) << path;
        const bool away = std::string(path) == "/away";
        const LoopbackRequest seen = away ? other.Requests().back() : server.Requests().back();
        EXPECT_EQ(seen.target, away ? "/landing?keep=1" : "/final?q=2") << "the query stays";
        EXPECT_EQ(seen.HasHeader("Authorization"), !away) << path;
        EXPECT_EQ(seen.HasHeader("Cookie"), !away) << path;
        EXPECT_EQ(seen.Header("X-Other"), "kept");
        EXPECT_EQ(std::string(request->GetUrl().c_str()).find("u:p@"), std::string::npos)
            << "the URL's credentials stay with their origin";
        request->Release();
    }
}

TEST_F(WebRequestTest, ManagerRefusesRequestsWhileStoppedAndAbortsOnlyRunningOnes)
{
    LoopbackHttpServer server;
    LoopbackRoute stall;
    stall.body = std::string(1000, 'x');
    stall.stallAfter = 10;
    server.SetRoute("/stall", stall);
    server.SetRoute("/quick", Answer(200, "quick"));

    OrvixWebRequest* finished = MakeRequest(server.Url("/quick"));
    ASSERT_EQ(finished->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(finished));
    OrvixWebRequest* running = MakeRequest(server.Url("/stall"));
    ASSERT_EQ(running->Begin(), 0);
    while (running->GetDownloadedBytes() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(running->GetState(), OrvixWebRequest::kStateRunning);
    EXPECT_EQ(GetWebRequestManager()->GetLiveRequestCount(), 2u);

    GetWebRequestManager()->StopModule();
    ASSERT_TRUE(RunUntilDone(running, 2.0));
    EXPECT_EQ(running->GetResult(), kWebErrorAborted);
    EXPECT_EQ(running->GetState(), OrvixWebRequest::kStateFailed);
    EXPECT_EQ(finished->GetResult(), 0) << "a finished request is left alone";
    EXPECT_EQ(finished->GetState(), OrvixWebRequest::kStateDone);
    {
        WebLogRecorder log;
        EXPECT_EQ(GetWebRequestManager()->CreateRequest(), nullptr);
        EXPECT_TRUE(log.Contains("Cannot create web request without initializing the system"));
    }
    running->Release();
    finished->Release();
    EXPECT_EQ(GetWebRequestManager()->GetLiveRequestCount(), 0u);
}
} // namespace
