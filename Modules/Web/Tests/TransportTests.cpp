// The transports: "file://" through the virtual file system, HTTPS verified against the test
// server's certificate, aborts and time-outs that end a transfer at once, and URL credentials.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "Modules/Web/Tests/WebRequestTestSupport.h"
#include "Modules/Web/TransportVFS.h"
#include "Modules/Web/WebRequestError.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
// Counts the pieces a transport hands over.
class CountingBufferHandler : public DownloadHandlerBuffer
{
public:
    // Atomic, so the test can read the count whichever thread the transport delivers its pieces
    // on.
    std::atomic<int> pieces{0};
    uint64_t ReceiveData(const void* data, uint64_t length) override
    {
        // Counted before the base class sees the piece, so a piece it refuses would count too.
        ++pieces;
        return DownloadHandlerBuffer::ReceiveData(data, length);
    }
};

// Gives each test a virtual file system and a temporary file of 70000 bytes, which m_Content
// mirrors for comparison.
class FileTransportTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        // Has to be read before CreateFileSystem(), after which the pointer no longer tells who
        // made it. TearDown destroys the file system only when none existed here.
        m_MadeFileSystem = GetFileSystemPtr() == nullptr;
        CreateFileSystem();
        // A writable array, because mkstemp puts the chosen name in place of the six X's.
        char path[] = "/tmp/web-file-XXXXXX";
        const int file = mkstemp(path);
        ASSERT_GE(file, 0);
        // Only the unique name is needed; the content goes in through a stream below.
        close(file);
        m_Path = path;
        // The pattern repeats every 251 bytes, which does not divide the 32768-byte piece size.
        // Byte 0 is 0 while byte 32768 is 213 (32768 % 251 = 138, 138 * 7 % 251 = 213), so lost or
        // swapped pieces show up in the comparison.
        for (int i = 0; i < 70000; ++i)
            m_Content.push_back(static_cast<char>(i * 7 % 251));
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a request opens it.
        std::ofstream(m_Path, std::ios::binary).write(m_Content.data(), static_cast<std::streamsize>(m_Content.size()));
    }
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        // The file system goes before the base class stops the module, so a test must have run its
        // requests to their end by now.
        if (m_MadeFileSystem)
            DestroyFileSystem();
        WebRequestTest::TearDown();
    }
    bool m_MadeFileSystem = false;
    std::string m_Path;
    std::string m_Content;
};

TEST_F(FileTransportTest, FilesArriveInPiecesOfAtMost32768Bytes)
{
    // The upper-case scheme checks that it is matched without regard to case. m_Path starts with a
    // slash, which gives the URL an empty host.
    OrvixWebRequest* request = MakeRequest("FILE://" + m_Path, false);
    // The test keeps its own reference until the Release() below, so the handler can still be
    // inspected once the request is done.
    CountingBufferHandler* handler = EngineNew<CountingBufferHandler>(kMemWebRequest);
    request->SetDownloadHandler(handler);
    ASSERT_EQ(request->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(request->GetResponses().Last()->GetStatusCode(), 200);
    EXPECT_EQ(handler->pieces.load(), 3) << "70000 bytes: 32768, 32768, 4464";
    EXPECT_TRUE(Body(request) == m_Content) << "every byte, in order";
    EXPECT_EQ(handler->GetReservedLength(), 70000u) << "the file's size is announced";
    handler->Release();
    request->Release();
}

TEST_F(FileTransportTest, OnlyGetOpensAFileAndAMissingOneIsNotFound)
{
    OrvixWebRequest* post = MakeRequest("file://" + m_Path);
    post->SetMethod(kWebMethodPost);
    ASSERT_EQ(post->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(post));
    // A refused method is a failure of the transport, unlike the missing file below, which ends as
    // an HTTP error with a response.
    EXPECT_EQ(post->GetResult(), kWebErrorInvalidMethod);
    EXPECT_EQ(post->GetState(), OrvixWebRequest::kStateFailed);
    EXPECT_TRUE(Body(post).empty());
    post->Release();

    OrvixWebRequest* missing = MakeRequest("file://" + m_Path + ".missing");
    ASSERT_EQ(missing->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(missing));
    EXPECT_EQ(missing->GetResult(), kWebErrorGenericHttp);
    EXPECT_EQ(missing->GetState(), OrvixWebRequest::kStateHttpError);
    EXPECT_EQ(missing->GetResponses().Last()->GetStatusCode(), 404);
    missing->Release();
}

TEST_F(FileTransportTest, AHandlerThatCannotKeepThePiecesEndsTheRequest)
{
    // Refuses the last of the three pieces: the request fails rather than succeeding with bytes
    // missing.
    class AllButTheLastPiece : public DownloadHandlerBuffer
    {
    public:
        uint64_t ReceiveData(const void* data, uint64_t length) override
        {
            // Pieces 1 and 2 reach the buffer; for the third, m_Pieces is 3 and the 0 returned
            // tells the transport that none of its bytes were taken.
            return ++m_Pieces < 3 ? DownloadHandlerBuffer::ReceiveData(data, length) : 0;
        }

    private:
        // Plain int, since only ReceiveData touches it; the test never reads it.
        int m_Pieces = 0;
    };
    OrvixWebRequest* request = MakeRequest("file://" + m_Path, false);
    AllButTheLastPiece* handler = EngineNew<AllButTheLastPiece>(kMemWebRequest);
    request->SetDownloadHandler(handler);
    ASSERT_EQ(request->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request->GetResult(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateFailed);
    // The two accepted pieces stay in the buffer: 2 * 32768 = 65536 bytes, without the last 4464.
    EXPECT_EQ(handler->GetDataLength(), 2 * uint64_t(TransportVFS::kReadPieceSize));
    handler->Release();
    request->Release();
}

class SecureTransportTest : public WebRequestTest
{
protected:
    // The flag makes this server speak HTTPS. Each test gets a new fixture object, so the count of
    // requests starts at zero.
    LoopbackHttpServer server{true};
};

TEST_F(SecureTransportTest, PeersAreVerifiedAgainstTheTrustedCertificates)
{
    LoopbackRoute route;
    route.body = "secret";
    server.SetRoute("/s", route);
    // Not trusted: the system's certificates do not know the test server's.
    OrvixWebRequest* untrusted = MakeRequest(server.Url("/s"));
    ASSERT_EQ(untrusted->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(untrusted));
    EXPECT_EQ(untrusted->GetState(), OrvixWebRequest::kStateFailed);
    // Either certificate code counts as a refusal; the test does not fix which one comes back.
    EXPECT_TRUE(untrusted->GetResult() == kWebErrorSSLCertificate || untrusted->GetResult() == kWebErrorSSLCACert)
        << untrusted->GetResult();
    EXPECT_TRUE(Body(untrusted).empty());
    untrusted->Release();

    // The setting is shared by the whole module, so the untrusted try has to come first. The base
    // TearDown clears it again.
    SetWebRequestCertificateAuthorityFile(server.CertificateFile().c_str());
    OrvixWebRequest* trusted = MakeRequest(server.Url("/s"));
    ASSERT_EQ(trusted->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(trusted));
    EXPECT_EQ(trusted->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(trusted->GetResponses().Last()->GetStatusCode(), 200);
    EXPECT_EQ(Body(trusted), "secret");
    trusted->Release();
    ASSERT_EQ(server.Requests().size(), 1u) << "the refused peer got no request";
}

TEST_F(SecureTransportTest, UrlCredentialsAnswerOneChallengeOverHttpsOnly)
{
    SetWebRequestCertificateAuthorityFile(server.CertificateFile().c_str());
    LoopbackRoute route;
    route.body = "welcome";
    // "user:p@ss" in Basic form.
    route.authorization = "Basic dXNlcjpwQHNz";
    server.SetRoute("/private", route);
    const std::string withCredentials = "https://user:p%40ss@" + server.Url("/private?x=1").substr(8);
    OrvixWebRequest* request = MakeRequest(withCredentials);
    ASSERT_EQ(request->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateDone);
    EXPECT_EQ(Body(request), "welcome") << "the challenge's own body is not delivered";
    std::vector<LoopbackRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].HasHeader("Authorization")) << "sent only to answer a challenge";
    EXPECT_EQ(seen[1].Header("Authorization"), "Basic dXNlcjpwQHNz");
    EXPECT_EQ(seen[1].target, "/private?x=1") << "the query stays";
    request->Release();

    // Wrong credentials: the second challenge stands.
    const std::string wrong = "https://user:nope@" + server.Url("/private").substr(8);
    OrvixWebRequest* refused = MakeRequest(wrong);
    ASSERT_EQ(refused->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(refused));
    EXPECT_EQ(refused->GetState(), OrvixWebRequest::kStateHttpError);
    EXPECT_EQ(refused->GetResponses().Last()->GetStatusCode(), 401);
    // The server's list keeps growing: two requests from the first part plus two here. A client
    // that kept answering challenges would exceed 4.
    EXPECT_EQ(server.Requests().size(), 4u) << "one try without, one with the credentials";
    refused->Release();

    // Over http the credentials are never sent: the 401 stands and a warning says why.
    LoopbackHttpServer plain;
    plain.SetRoute("/private", route);
    // Has to be in place before Begin(), since the warning is logged while the request runs.
    WebLogRecorder log;
    OrvixWebRequest* insecure = MakeRequest("http://user:p%40ss@" + plain.Url("/private").substr(7));
    ASSERT_EQ(insecure->Begin(), 0);
    ASSERT_TRUE(RunUntilDone(insecure));
    EXPECT_EQ(insecure->GetState(), OrvixWebRequest::kStateHttpError);
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(plain.Requests().size(), 1u);
    EXPECT_FALSE(plain.Requests()[0].HasHeader("Authorization"));
    EXPECT_TRUE(log.Contains("use https to send them"));
    insecure->Release();
}

class StalledServerTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        LoopbackRoute stall;
        stall.body = std::string(100000, 'z');
        // The server goes quiet after 1000 of the 100000 body bytes, so the transfer cannot
        // complete by itself.
        stall.stallAfter = 1000;
        server.SetRoute("/stall", stall);
        LoopbackRoute silent;
        silent.body = "never";
        silent.stallAfter = 0;
        server.SetRoute("/silent", silent);
    }
    // Destroyed after TearDown has run, so the module stops while the server still exists.
    LoopbackHttpServer server;
};

TEST_F(StalledServerTest, AbortEndsATransferMidBodyAtOnce)
{
    OrvixWebRequest* request = MakeRequest(server.Url("/stall"));
    ASSERT_EQ(request->Begin(), 0);
    // Waits for the bytes sent before the stall, so the abort lands mid-body. No main-thread jobs
    // run in this loop: the download has to progress without them.
    while (request->GetDownloadedBytes() < 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    request->Abort();
    ASSERT_TRUE(RunUntilDone(request, 1.0)) << "within a second";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(request->GetResult(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateFailed);
    EXPECT_STREQ(GetWebRequestErrorMessage(request->GetResult()), "Request aborted");
    request->Release();
}

TEST_F(StalledServerTest, TimeOutIsADeadlineEvenWhenNothingArrives)
{
    // The first path delivers no body at all, the second 1000 bytes and then nothing; the limit
    // must hold for both.
    for (const char* path : {"/silent", "/stall"})
    {
        OrvixWebRequest* request = MakeRequest(server.Url(path));
        EXPECT_EQ(request->SetTimeoutMsec(200), 0);
        // Taken before Begin(), so the measured time covers the whole request.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request, 5.0)) << path;
        const auto took = std::chrono::steady_clock::now() - start;
        // 10 ms of slack below the 200 ms limit allows for timer rounding; the upper bound leaves
        // room for a busy machine yet stays well under RunUntilDone's 5 seconds.
        EXPECT_GE(took, std::chrono::milliseconds(190)) << path;
        EXPECT_LT(took, std::chrono::milliseconds(1500)) << path;
        EXPECT_EQ(request->GetResult(), kWebErrorTimeout) << path;
        EXPECT_STREQ(GetWebRequestErrorMessage(kWebErrorTimeout), "Request timeout");
        request->Release();
    }
}

TEST_F(WebRequestTest, AnOutOfMemoryHandlerEndsTheRequestWithItsCode)
{
    // A handler whose storage cannot grow past 1 KiB.
    class SmallHandler : public DownloadHandlerBuffer
    {
    protected:
        void* ResizeStorage(void* data, uint64_t capacity) override
        {
            // Null reports that the storage could not grow. The request must then end with the
            // out-of-memory code, not the aborted one that a handler returning 0 from ReceiveData
            // produces.
            return capacity > 1024 ? nullptr : DownloadHandlerBuffer::ResizeStorage(data, capacity);
        }
    };
    LoopbackHttpServer server;
    LoopbackRoute big;
    big.body = std::string(50000, 'b');
    server.SetRoute("/big", big);
    for (const bool chunked : {false, true})
    {
        // 0 sends the body unchunked; 4096 uses chunked transfer, where no total length is known
        // up front. Both must hit the 1024-byte cap, as the body has 50000 bytes.
        big.chunkSize = chunked ? 4096 : 0;
        server.SetRoute("/big", big);
        OrvixWebRequest* request = MakeRequest(server.Url("/big"), false);
        SmallHandler* handler = EngineNew<SmallHandler>(kMemWebRequest);
        request->SetDownloadHandler(handler);
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(RunUntilDone(request));
        EXPECT_EQ(request->GetResult(), kWebErrorOutOfMemory) << chunked;
        EXPECT_EQ(request->GetState(), OrvixWebRequest::kStateFailed);
        handler->Release();
        request->Release();
    }
}
} // namespace
