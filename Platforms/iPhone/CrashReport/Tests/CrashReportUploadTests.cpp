// The crash-report upload: the multipart body and its length, gzip that inflates back, the
// completion's outcomes, and real uploads to a local HTTPS server whose certificate the test makes
// (a peer that cannot be verified gets nothing).
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <zlib.h>

#include "Modules/Web/TestSupport/LoopbackCertificate.h"
#include "Platforms/iPhone/CrashReport/CrashReportUpload.h"
#include "Platforms/iPhone/CrashReport/Tests/CrashReportTestSupport.h"

namespace
{
std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Inflates one gzip file and fails the test unless it ends properly. The 31 is 15 window bits plus
// 16, which makes zlib accept a gzip wrapper and refuse a bare zlib stream. The loop runs while
// inflate reports Z_OK; Z_STREAM_END comes once the trailer's checksum and length have matched,
// and truncated input ends the loop with another code.
std::string Gunzip(const std::string& compressed)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    EXPECT_EQ(inflateInit2(&stream, 31), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char chunk[4096];
    int result;
    do
    {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room inflate left unused: with 96 of the 4,096 bytes left, 4,000 are
        // appended.
        out.append(chunk, sizeof(chunk) - stream.avail_out);
    } while (result == Z_OK);
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

// A self-signed certificate for 127.0.0.1 and its key, made fresh for the test run.
using UploadTestCertificate = LoopbackCertificate;

// Serves one HTTPS request on 127.0.0.1 with the given status, on its own thread. Every wait is
// bounded (10 s), so a client that never comes ends the server too.
class UploadTestServer
{
public:
    // The socket listens before the thread starts, so URL() is complete on return and a client
    // that connects early waits in the backlog until Serve accepts it.
    UploadTestServer(const UploadTestCertificate& certificate, int status, std::string answer = "accepted")
        : m_Status(status), m_Answer(std::move(answer))
    {
        m_Context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_Context, certificate.certificate);
        SSL_CTX_use_PrivateKey(m_Context, certificate.key);
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(m_Listener, 1), 0);
        socklen_t length = sizeof(address);
        // The address was bound with port 0, which lets the kernel pick a free port; this call
        // reads back which one it chose.
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~UploadTestServer()
    {
        // Serve uses the listener and the context until it returns, so the join comes before both
        // are released. If no client came, this lasts until the poll in Serve times out.
        m_Thread.join();
        close(m_Listener);
        SSL_CTX_free(m_Context);
    }
    std::string URL() const { return "https://127.0.0.1:" + std::to_string(m_Port) + "/submit"; }
    // Valid once the client has had its answer.
    const std::string& Request() const { return m_Request; }

private:
    void Serve()
    {
        pollfd waiting{m_Listener, POLLIN, 0};
        if (poll(&waiting, 1, 10000) != 1)
            return;
        const int connection = accept(m_Listener, nullptr, nullptr);
        if (connection < 0)
            return;
        // Bounds each receive on the connection, during the handshake as well as the request, so a
        // client that falls silent can't hold up the join in the destructor.
        timeval timeout{10, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        SSL* ssl = SSL_new(m_Context);
        SSL_set_fd(ssl, connection);
        // A client that rejects the certificate breaks off the handshake. Nothing is read then and
        // m_Request stays empty, which APeerThatCannotBeVerifiedGetsNothing checks.
        if (SSL_accept(ssl) == 1)
        {
            ReadRequest(ssl);
            const std::string response = "HTTP/1.1 " + std::to_string(m_Status) +
                                         " Answer\r\nContent-Length: " + std::to_string(m_Answer.size()) +
                                         "\r\nConnection: close\r\n\r\n" + m_Answer;
            SSL_write(ssl, response.data(), static_cast<int>(response.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(connection);
    }
    // Collects the request until header and body are complete. The total is unknown until the
    // blank line has arrived, and expected stays npos up to then. A read that fails, times out or
    // meets the end of the stream leaves in m_Request what came so far.
    void ReadRequest(SSL* ssl)
    {
        char buffer[4096];
        size_t expected = std::string::npos;
        while (expected == std::string::npos || m_Request.size() < expected)
        {
            const int n = SSL_read(ssl, buffer, sizeof(buffer));
            if (n <= 0)
                return;
            m_Request.append(buffer, static_cast<size_t>(n));
            const size_t end = m_Request.find("\r\n\r\n");
            if (expected == std::string::npos && end != std::string::npos)
            {
                const size_t field = m_Request.find("Content-Length: ");
                // A missing field gives npos, which is not below end, so the length counts as 0.
                // The 16 skips "Content-Length: ", and stoul stops at the carriage return.
                const size_t length = field < end ? std::stoul(m_Request.substr(field + 16)) : 0;
                // With the blank line found at offset 200 and a length of 500, the request is
                // complete at 200 + 4 + 500 = 704 bytes.
                expected = end + 4 + length;
            }
        }
    }

    int m_Status;
    std::string m_Answer;
    SSL_CTX* m_Context = nullptr;
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::string m_Request;
};

TEST(CrashReportUploadTest, BodyIsTheMultipartFormWithItsLength)
{
    // Holds a zero byte and a CR LF pair, so a body built as a C string, or with its line endings
    // changed, would not match.
    const std::vector<uint8_t> compressed = {0x1F, 0x8B, 0x00, 0x0D, 0x0A};
    const std::string expected = "------------C9oyFYi95mvypmSTfHQ4ak\r\n"
                                 "Content-Disposition: form-data; name=\"ver\"\r\n\r\n"
                                 "1.0\r\n"
                                 "------------C9oyFYi95mvypmSTfHQ4ak\r\n"
                                 "Content-Disposition: form-data; name=\"lan\"\r\n\r\n"
                                 "en\r\n"
                                 "------------C9oyFYi95mvypmSTfHQ4ak\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"data.tarbel.gz\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" +
                                 std::string("\x1F\x8B\x00\x0D\x0A", 5) +
                                 "\r\n"
                                 "------------C9oyFYi95mvypmSTfHQ4ak--\r\n";
    // The delimiter lines in the body have two dashes more than this boundary, as multipart
    // requires, and the last one also ends in two.
    EXPECT_EQ(std::strlen(kCrashReportBoundary), 32u);
    const CrashReportRequest request = BuildCrashReportRequest("https://reports.example/submit", compressed);
    EXPECT_EQ(AsText(request.body), expected);
    EXPECT_EQ(request.headers[0], "Content-Type: multipart/form-data; boundary=----------C9oyFYi95mvypmSTfHQ4ak");
    // The length covers the whole body, closing delimiter included: 323 bytes ahead of the file
    // data, 5 of data and 40 after it make 368.
    EXPECT_EQ(request.headers[1], "Content-Length: " + std::to_string(expected.size()));
}

TEST(CrashReportUploadTest, GzipInflatesBackThroughManyChunks)
{
    // Bytes that barely compress, so the output spans many 2,048-byte chunks.
    std::string report(50000, '\0');
    // A fixed seed gives the same bytes in each run. The unsigned product may wrap, and the top
    // byte is taken because the low bits of such a generator repeat after short periods.
    uint32_t state = 12345;
    for (char& c : report)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    // Empty input has to give a complete gzip file as well, not an empty vector.
    for (const std::string& input : {std::string(), std::string("live report"), report})
    {
        std::vector<uint8_t> compressed;
        ASSERT_TRUE(GzipCrashReport(reinterpret_cast<const uint8_t*>(input.data()), input.size(), compressed));
        // A gzip file has at least 10 bytes of header and 8 of trailer whatever its input, hence
        // 18. The assertion also keeps the two indexes below in range.
        ASSERT_GE(compressed.size(), 18u) << "gzip header and trailer";
        EXPECT_EQ(compressed[0], 0x1F);
        EXPECT_EQ(compressed[1], 0x8B);
        EXPECT_EQ(Gunzip(AsText(compressed)), input);
    }
}

TEST(CrashReportUploadTest, OnlyHttpsURLsAreUploadTargets)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://reports.example/submit", true},
        {"HTTPS://reports.example/", true},
        {"http://reports.example/submit", false},
        {"", false},
        {"https://", false},
        {"ftp://reports.example/", false},
        {"https://a b/", false},
        {"file:///tmp/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCrashReportUploadURL(c.url), c.accepted) << c.url;
}

// Calls the completion directly, with no request behind it. The statuses sit on both sides of the
// limits: 200 and 299 are successes, 199 and 300 are failures. With no response at all, the error
// line comes first and the status is printed as 0.
TEST_F(CrashReportTest, CompletionPrintsTheOutcomeAndPurgesOnlyOnSuccess)
{
    struct Case
    {
        long status; // 0: no response
        const char* error;
        std::vector<std::string> lines;
        bool purged;
    };
    const Case cases[] = {
        {0,
         "connection refused",
         {"CrashReporter: couldn't submit: connection refused\n", "CrashReporter: submit failed, status: 0\n"},
         false},
        {199, nullptr, {"CrashReporter: submit failed, status: 199\n"}, false},
        {200, nullptr, {"CrashReporter: submit complete, status: 200\n"}, true},
        {299, nullptr, {"CrashReporter: submit complete, status: 299\n"}, true},
        {300, nullptr, {"CrashReporter: submit failed, status: 300\n"}, false},
    };
    for (const Case& c : cases)
    {
        const std::string folder = m_Root + "/caches/" + kCrashReporterPackageIdentifier + "/org_test.game";
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        // Written anew for each case, because a successful one has deleted it.
        WriteBytes(PendingPath(), "report");
        s_Output.clear();
        const CrashReportResponse response{c.status};
        OnCrashReportSubmitted(c.status != 0 ? &response : nullptr, nullptr, c.error);
        EXPECT_EQ(s_Output, c.lines) << c.status;
        // Compares two booleans, so a report wrongly kept fails here just as one wrongly deleted
        // does.
        EXPECT_EQ(ReadBytes(PendingPath()) == "<missing>", c.purged) << c.status;
    }
    WaitForCrashReportUpload(); // a gate released without an upload stays free
}

// Adds what a real upload needs: the folder for the pending report, and a certificate that can
// serve as its own authority because it is self-signed. The base SetUp has to run first, since the
// paths are built from m_Root.
class CrashReportHttpsTest : public CrashReportTest
{
protected:
    void SetUp() override
    {
        CrashReportTest::SetUp();
        const std::string folder = m_Root + "/caches/" + kCrashReporterPackageIdentifier + "/org_test.game";
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        // The same eight bytes a live report starts with, then filler: 208 bytes in all.
        m_Report = std::string("ORVXCRSH") + std::string(200, 'r');
        m_Certificate.WritePEM(m_Root + "/authority.pem");
        SetCrashReportCertificateAuthorityFile(m_Root + "/authority.pem");
    }
    void TearDown() override
    {
        SetCrashReportCertificateAuthorityFile("");
        CrashReportTest::TearDown();
    }
    // One start with a pending report and the server's URL in Info.plist.
    std::string Upload(UploadTestServer& server)
    {
        // Report and plist have to be in place before the start, and the URL can't be written
        // earlier because its port is known once the server listens. The shared package is dropped
        // after the plist changes, so this start doesn't go on with the one from an earlier round.
        // The wait comes before the request is read, as the upload may still be running when the
        // start returns.
        WriteBytes(PendingPath(), m_Report);
        WriteInfoPlist(server.URL());
        CrashReporterPackage::ResetShared();
        InitCrashReportFiles();
        WaitForCrashReportUpload();
        return server.Request();
    }

    UploadTestCertificate m_Certificate;
    std::string m_Report;
};

TEST_F(CrashReportHttpsTest, StatusDecidesWhetherTheReportIsPurged)
{
    for (int status : {200, 299, 300})
    {
        s_Output.clear();
        std::string request;
        {
            // The inner block destroys the server, which joins its thread, before the checks
            // begin.
            UploadTestServer server(m_Certificate, status);
            request = Upload(server);
        }
        const bool success = status != 300;
        // The server's answer is logged between the request line and the outcome, for the failing
        // status as well.
        EXPECT_EQ(s_Output,
                  (std::vector<std::string>{"CrashReporter: sending submit request\n", "[syslog] accepted",
                                            std::string("CrashReporter: submit ") + (success ? "complete" : "failed") +
                                                ", status: " + std::to_string(status) + "\n"}));
        EXPECT_EQ(ReadBytes(PendingPath()) == "<missing>", success) << status;

        // With position 0, rfind tests just the start of the string and doesn't search further.
        ASSERT_EQ(request.rfind("POST /submit HTTP/1.1\r\n", 0), 0u) << request.substr(0, 200);
        const size_t bodyStart = request.find("\r\n\r\n") + 4;
        const std::string body = request.substr(bodyStart);
        // ReadRequest waits for the announced number of bytes, so a length announced too large
        // shows up here as a body that is shorter than it.
        EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
        EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary=----------C9oyFYi95mvypmSTfHQ4ak\r\n"),
                  std::string::npos);
        const std::string closing = "\r\n------------C9oyFYi95mvypmSTfHQ4ak--\r\n";
        ASSERT_GT(body.size(), closing.size());
        EXPECT_EQ(body.substr(body.size() - closing.size()), closing);
        const std::string fileStart = "Content-Type: application/octet-stream\r\n\r\n";
        // The two text fields come first and carry no Content-Type of their own, so the first
        // match belongs to the file part.
        const size_t gzipStart = body.find(fileStart) + fileStart.size();
        // The gzip data lies between the part's header and the 40-byte closing delimiter: starting
        // at 323 in a 500-byte body, it would be 500 - 40 - 323 = 137 bytes long.
        EXPECT_EQ(Gunzip(body.substr(gzipStart, body.size() - closing.size() - gzipStart)), m_Report);
    }
}

// The server's answer is only logged: past 64 KiB the rest is read and dropped, with a line saying so;
// the status still decides.
TEST_F(CrashReportHttpsTest, AnAnswerPast64KiBIsCutWithALine)
{
    {
        UploadTestServer server(m_Certificate, 200, std::string(kMaxCrashReportAnswerBytes + 5000, 'a'));
        Upload(server);
    }
    // Request, cut, start of the answer, outcome: four lines. An assertion rather than an
    // expectation, as the indexes below need them all.
    ASSERT_EQ(s_Output.size(), 4u);
    EXPECT_EQ(s_Output[1], "CrashReporter: the server's answer is longer than 64 KiB; only its start is logged\n");
    EXPECT_EQ(s_Output[2].rfind("[syslog] aaaa", 0), 0u);
    EXPECT_EQ(s_Output[3], "CrashReporter: submit complete, status: 200\n");
    EXPECT_EQ(ReadBytes(PendingPath()), "<missing>");
}

// A pending report past 16 MiB is not read, sent or moved: the line names the file, which stays.
TEST_F(CrashReportHttpsTest, APendingReportPast16MiBIsRefusedAndKept)
{
    // 8 bytes of start plus the limit less 7 make the limit plus one, the smallest size that is
    // refused.
    m_Report = std::string("ORVXCRSH") + std::string(kMaxPendingCrashReportBytes - 7, 'r');
    WriteBytes(PendingPath(), m_Report);
    // Nothing listens there: a request would fail with a line of its own.
    WriteInfoPlist("https://127.0.0.1:9/submit");
    CrashReporterPackage::ResetShared();
    InitCrashReportFiles();
    WaitForCrashReportUpload();
    // The absence of a "sending submit request" line shows that the size is checked before a
    // request begins.
    EXPECT_EQ(s_Output, (std::vector<std::string>{"CrashReporter: failed to load crash report data: the report " +
                                                  PendingPath() + " is larger than 16 MiB\n"}));
    EXPECT_EQ(ReadBytes(PendingPath()).size(), m_Report.size());
    // One byte less is read and sent as before (up to the refused connection).
    m_Report.pop_back();
    // Now exactly at the limit, which is still accepted.
    WriteBytes(PendingPath(), m_Report);
    s_Output.clear();
    CrashReporterPackage::ResetShared();
    InitCrashReportFiles();
    WaitForCrashReportUpload();
    ASSERT_FALSE(s_Output.empty());
    EXPECT_EQ(s_Output[0], "CrashReporter: sending submit request\n");
}

TEST_F(CrashReportHttpsTest, APeerThatCannotBeVerifiedGetsNothing)
{
    // The same server, but its certificate is not among the trusted authorities.
    SetCrashReportCertificateAuthorityFile(m_Root + "/elsewhere.pem");
    // The server presents m_Certificate, which this second self-signed certificate did not sign.
    // The authority path is already set, but its file is written before the upload starts.
    UploadTestCertificate other;
    other.WritePEM(m_Root + "/elsewhere.pem");
    std::string request;
    {
        UploadTestServer server(m_Certificate, 200);
        request = Upload(server);
    }
    EXPECT_EQ(request, "") << "no request reached an unverified peer";
    ASSERT_EQ(s_Output.size(), 3u);
    // The reason after the colon comes from the failed connection, so just the fixed start of the
    // line is compared.
    EXPECT_EQ(s_Output[1].rfind("CrashReporter: couldn't submit: ", 0), 0u) << s_Output[1];
    EXPECT_EQ(s_Output[2], "CrashReporter: submit failed, status: 0\n");
    EXPECT_EQ(ReadBytes(PendingPath()), m_Report) << "kept for the next start";
}

// The URL is refused before a request is begun: the one line printed is neither a "sending" line
// nor a status, and the report stays for a later start.
TEST_F(CrashReportHttpsTest, PlainHttpIsNeverSent)
{
    WriteBytes(PendingPath(), m_Report);
    WriteInfoPlist("http://127.0.0.1:9/submit");
    CrashReporterPackage::ResetShared();
    InitCrashReportFiles();
    WaitForCrashReportUpload();
    EXPECT_EQ(s_Output, std::vector<std::string>{
                            "CrashReporter: not submitting: \"OrvixCrashSubmissionURL\" is not an https URL\n"});
    EXPECT_EQ(ReadBytes(PendingPath()), m_Report);
}
} // namespace
