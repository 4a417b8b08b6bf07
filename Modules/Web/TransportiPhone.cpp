// The libcurl transport. Each hop runs one easy handle inside its worker thread's multi handle, so
// that an abort from another thread wakes the wait at once and the request's time-out is a deadline kept
// here, not only checked when data happens to arrive.
#include "Modules/Web/TransportiPhone.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Web/CurlLibrary.h"
#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/HeaderHelper.h"
#include "Modules/Web/ResponseHelper.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebRequestError.h"
#include "Modules/Web/WebRequestUrl.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/Platform/PlatformTime.h"

namespace
{
std::mutex s_CertificateAuthorityLock;
std::string s_CertificateAuthorityFile;

std::string CertificateAuthorityFile()
{
    std::lock_guard<std::mutex> lock(s_CertificateAuthorityLock);
    return s_CertificateAuthorityFile;
}

// The URL's percent-encoded user or password as the text it stands for.
std::string Unescape(const CurlLibrary& curl, CURL* easy, const core::string& text)
{
    int length = 0;
    char* decoded = curl.easyUnescape(easy, text.c_str(), static_cast<int>(text.size()), &length);
    if (decoded == nullptr)
        return std::string();
    std::string result(decoded, static_cast<size_t>(length));
    curl.free(decoded);
    return result;
}

// Each thread that runs transfers keeps one multi handle for all of them: making one costs a socket
// pair (its wake-up channel) and a few system calls, a good part of a small request's time.
struct WorkerMulti
{
    CURLM* multi = nullptr;
    ~WorkerMulti()
    {
        if (multi != nullptr)
            GetCurlLibrary().multiCleanup(multi);
    }
};

CURLM* WorkerMultiHandle()
{
    thread_local WorkerMulti worker;
    if (worker.multi == nullptr)
        worker.multi = GetCurlLibrary().multiInit();
    return worker.multi;
}

const char* MethodText(const TransportRequest& request)
{
    switch (request.method)
    {
    case kWebMethodGet:
        return "GET";
    case kWebMethodPost:
        return "POST";
    case kWebMethodPut:
        return "PUT";
    case kWebMethodHead:
        return "HEAD";
    case kWebMethodCustom:
        return request.customMethod != nullptr ? request.customMethod->c_str() : "unknown";
    default:
        return "unknown";
    }
}
} // namespace

// What one hop collects from libcurl's callbacks.
struct TransportiPhone::Transfer
{
    TransportiPhone* transport = nullptr;
    std::string headerText;
    std::string reason;
    int64_t status = 0;
    uint64_t contentLength = 0;
    std::string challenge;
    bool inHeaders = false;
    // The answer is a challenge that the credentials answer on a second try; nothing of it is kept.
    bool discard = false;
    bool canAnswerChallenge = false;
    bool credentialsOverHttp = false;
    // Why a callback stopped the transfer (0: it did not).
    int32_t stopCode = 0;
    double deadline = 0.0;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static size_t OnWrite(char* data, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    void EndHeaders();
    bool PastDeadline() const { return deadline > 0.0 && GetElapsedTimeSinceStart() >= deadline; }
};

size_t TransportiPhone::Transfer::OnHeader(char* data, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        const size_t space = line.find(' ');
        transfer.status = space == std::string::npos ? 0 : std::strtoll(line.c_str() + space + 1, nullptr, 10);
        const size_t reasonStart = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
        transfer.reason = reasonStart == std::string::npos ? std::string() : line.substr(reasonStart + 1);
        transfer.contentLength = 0;
        transfer.challenge.clear();
        transfer.discard = false;
        transfer.inHeaders = true;
        transfer.headerText =
            FormatString("Status: HTTP/1.1 %d %s\n", static_cast<int>(transfer.status), transfer.reason.c_str())
                .c_str();
        return length;
    }
    if (!transfer.inHeaders)
        return length;
    if (line.empty())
    {
        transfer.EndHeaders();
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return length;
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        ++valueStart;
    const std::string name = line.substr(0, colon);
    const std::string value = line.substr(valueStart);
    if (HeaderNamesEqual(name.c_str(), name.size(), "Content-Length", 14))
        transfer.contentLength = std::strtoull(value.c_str(), nullptr, 10);
    if (HeaderNamesEqual(name.c_str(), name.size(), "WWW-Authenticate", 16) && transfer.challenge.empty())
        transfer.challenge = value;
    transfer.headerText += FormatString("%s: %s\n", name.c_str(), value.c_str()).c_str();
    return length;
}

void TransportiPhone::Transfer::EndHeaders()
{
    inHeaders = false;
    // Interim answers (100 Continue) are followed by the real one.
    if (status >= 100 && status < 200)
        return;
    if (status == 401 && canAnswerChallenge && !challenge.empty())
    {
        discard = true;
        return;
    }
    if (status == 401 && credentialsOverHttp)
        WarningString("The credentials of an http URL answer no challenge; use https to send them");
    const uint64_t expected = status >= 300 && status <= 399 ? 0 : contentLength;
    if (status >= 400)
        transport->OnHttpError(status, reason.c_str());
    transport->OnResponseHeaders(status, expected, headerText.c_str(), headerText.size());
}

size_t TransportiPhone::Transfer::OnWrite(char* data, size_t size, size_t count, void* user)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.discard)
        return length;
    if (transfer.PastDeadline())
    {
        transfer.stopCode = kWebErrorTimeout;
        return 0;
    }
    const uint64_t expected = transfer.status >= 300 && transfer.status <= 399 ? 0 : transfer.contentLength;
    if (!transfer.transport->OnData(data, length, expected))
    {
        transfer.stopCode = transfer.transport->IsAborted() ? kWebErrorAborted : kWebErrorWriteData;
        return 0;
    }
    return length;
}

int TransportiPhone::Transfer::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    Transfer& transfer = *static_cast<Transfer*>(user);
    if (transfer.transport->IsAborted())
    {
        transfer.stopCode = kWebErrorAborted;
        return 1;
    }
    if (transfer.PastDeadline())
    {
        transfer.stopCode = kWebErrorTimeout;
        return 1;
    }
    if (uploaded > 0)
        transfer.transport->OnBodyBytesSent(static_cast<uint64_t>(uploaded));
    return 0;
}

TransportiPhone::TransportiPhone()
    : m_UploadHandler(nullptr), m_DownloadHandler(nullptr), m_Response(nullptr), m_ErrorText(kMemString),
      m_Aborted(false), m_CompleteOnFinish(false), m_ErrorCode(kWebErrorOK), m_StartTime(0.0), m_Timeout(0.0),
      m_Multi(nullptr)
{
}

TransportiPhone::~TransportiPhone() = default;

void TransportiPhone::Abort()
{
    m_Aborted.store(true, std::memory_order_release);
    m_ErrorCode.store(kWebErrorAborted, std::memory_order_release);
    std::lock_guard<std::mutex> lock(m_MultiMutex);
    if (m_Multi != nullptr)
        GetCurlLibrary().multiWakeup(static_cast<CURLM*>(m_Multi));
}

int32_t TransportiPhone::Finish()
{
    if (GetResponseCode() >= 400)
        return kWebErrorGenericHttp;
    return GetError();
}

int64_t TransportiPhone::GetResponseCode() const
{
    return m_Response != nullptr ? m_Response->GetStatusCode() : -1;
}

int32_t TransportiPhone::Start(const TransportRequest& request)
{
    if (IsAborted())
        return kWebErrorAborted;
    const CurlLibrary& curl = GetCurlLibrary();
    if (!curl.loaded)
    {
        m_ErrorText.assign(curl.error.c_str());
        m_ErrorCode.store(kWebErrorBackendInitialization);
        return kWebErrorBackendInitialization;
    }
    m_StartTime = GetElapsedTimeSinceStart();
    m_Timeout = request.timeoutMsec == kWebTimeoutInfinite ? 0.0 : request.timeoutMsec / 1000.0;
    m_UploadHandler = request.uploadHandler;
    m_DownloadHandler = request.downloadHandler;
    m_Response = request.response;
    m_CompleteOnFinish = request.timeoutMsec == kWebTimeoutInfinite && m_DownloadHandler != nullptr;
    m_ErrorCode.store(kWebErrorOK);
    m_ErrorText.clear();

    Transfer transfer;
    transfer.transport = this;
    transfer.deadline = m_Timeout > 0.0 ? m_StartTime + m_Timeout : 0.0;
    const int32_t result = Perform(transfer, request, nullptr);
    if (transfer.discard && !IsAborted() && IsWebRequestResultOK(result))
    {
        // The credentials answer the one challenge; a second 401 stands.
        const char* method = WebTextStartsWith(transfer.challenge, "Digest") ? "Digest" : "Basic";
        transfer.canAnswerChallenge = false;
        transfer.discard = false;
        transfer.headerText.clear();
        return Perform(transfer, request, method);
    }
    return result;
}

int32_t TransportiPhone::Perform(Transfer& transfer, const TransportRequest& request, const char* authentication)
{
    const CurlLibrary& curl = GetCurlLibrary();
    CURLM* multi = WorkerMultiHandle();
    CURL* easy = multi != nullptr ? curl.easyInit() : nullptr;
    if (easy == nullptr)
    {
        m_ErrorText.assign("could not start the transfer");
        m_ErrorCode.store(kWebErrorBackendInitialization);
        return kWebErrorBackendInitialization;
    }

    // Credentials go in their own options, never in the URL that reaches the wire; they answer a
    // challenge only over https, where they travel encrypted.
    core::string user(kMemWebRequest), password(kMemWebRequest);
    const core::string url = StripWebUrlCredentials(request.url.c_str(), &user, &password);
    const bool hasCredentials = !user.empty() && !password.empty();
    const bool secure = GetWebUrlScheme(url.c_str()) == "https";
    transfer.credentialsOverHttp = hasCredentials && !secure;
    transfer.canAnswerChallenge = authentication == nullptr && hasCredentials && secure;

    // The whole body, read before the connection starts.
    std::vector<uint8_t> body;
    if (UploadHandler* upload = request.uploadHandler)
    {
        const uint64_t remaining = upload->GetRemaining();
        body.resize(remaining);
        uint64_t have = 0;
        while (have < remaining)
        {
            const uint64_t read = upload->Read(body.data() + have, 1, remaining - have);
            if (read == UploadHandler::kReadFailed)
            {
                curl.easyCleanup(easy);
                m_ErrorCode.store(kWebErrorAborted);
                return kWebErrorAborted;
            }
            if (read == 0)
                break;
            have += read;
        }
        body.resize(have);
        upload->Rewind();
    }

    curl_slist* headers = nullptr;
    if (request.headers != nullptr)
    {
        for (size_t i = 0; i < request.headers->GetCount(); ++i)
        {
            const WebHeader& header = request.headers->GetHeader(i);
            // libcurl drops a header given as "Name:"; "Name;" sends it with an empty value.
            const core::string line = header.value.empty()
                                          ? FormatString("%s;", header.name.c_str())
                                          : FormatString("%s: %s", header.name.c_str(), header.value.c_str());
            headers = curl.slistAppend(headers, line.c_str());
        }
    }
    // No waiting for a "100 Continue" before a body.
    headers = curl.slistAppend(headers, "Expect:");

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_SHARE, curl.share);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string authority = CertificateAuthorityFile();
    if (!authority.empty())
        curl.easySetopt(easy, CURLOPT_CAINFO, authority.c_str());
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMsec);
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl.easySetopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl.easySetopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (authentication != nullptr)
    {
        const std::string decodedUser = Unescape(curl, easy, user), decodedPassword = Unescape(curl, easy, password);
        curl.easySetopt(easy, CURLOPT_HTTPAUTH,
                        std::strcmp(authentication, "Digest") == 0 ? CURLAUTH_DIGEST : CURLAUTH_BASIC);
        curl.easySetopt(easy, CURLOPT_USERNAME, decodedUser.c_str());
        curl.easySetopt(easy, CURLOPT_PASSWORD, decodedPassword.c_str());
    }

    const char* method = MethodText(request);
    if (!body.empty() || request.method == kWebMethodPost)
    {
        curl.easySetopt(easy, CURLOPT_POST, 1L);
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
        if (request.method != kWebMethodPost)
            curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, method);
    }
    else if (request.method == kWebMethodHead)
        curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
    else if (request.method != kWebMethodGet)
        curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, method);

    curl.multiAddHandle(multi, easy);
    {
        std::lock_guard<std::mutex> lock(m_MultiMutex);
        m_Multi = multi;
    }
    CURLcode code = CURLE_OK;
    for (;;)
    {
        int running = 0;
        const CURLMcode step = curl.multiPerform(multi, &running);
        if (step != CURLM_OK)
        {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
        {
            int left = 0;
            while (CURLMsg* message = curl.multiInfoRead(multi, &left))
                if (message->msg == CURLMSG_DONE)
                    code = message->data.result;
            break;
        }
        if (IsAborted())
        {
            transfer.stopCode = kWebErrorAborted;
            break;
        }
        int waitMsec = 1000;
        if (transfer.deadline > 0.0)
        {
            const double left = transfer.deadline - GetElapsedTimeSinceStart();
            if (left <= 0.0)
            {
                transfer.stopCode = kWebErrorTimeout;
                break;
            }
            waitMsec = std::min(waitMsec, static_cast<int>(left * 1000.0) + 1);
        }
        curl.multiPoll(multi, nullptr, 0, waitMsec, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(m_MultiMutex);
        m_Multi = nullptr;
    }
    curl.multiRemoveHandle(multi, easy);
    curl.easyCleanup(easy);
    curl.slistFreeAll(headers);

    if (transfer.stopCode == kWebErrorAborted || IsAborted())
    {
        m_ErrorText.assign("Request aborted");
        m_ErrorCode.store(kWebErrorAborted);
    }
    else if (transfer.stopCode == kWebErrorTimeout)
    {
        m_ErrorText.assign("The connection timed out.");
        m_ErrorCode.store(kWebErrorTimeout);
    }
    else if (code != CURLE_OK)
        OnFailure(code, errorBuffer[0] != '\0' ? errorBuffer : curl.easyStrerror(code));
    if (!transfer.discard)
        OnConnectionFinished();
    return GetError();
}

void TransportiPhone::OnResponseHeaders(int64_t status, uint64_t expectedLength, const char* headerText,
                                        size_t headerLength)
{
    if (m_Response == nullptr)
        return;
    m_Response->SetStatusCode(status);
    if (headerText != nullptr)
    {
        m_Response->GetHeaders().ParseHeaderText(headerText, headerLength);
        if (m_DownloadHandler != nullptr)
        {
            m_DownloadHandler->SetHeadersReceived();
            const char* type = m_Response->GetHeaders().GetValue("Content-Type");
            m_DownloadHandler->SetContentType(type != nullptr ? type : "");
        }
    }
    if (expectedLength != 0 && m_DownloadHandler != nullptr)
        m_DownloadHandler->ReceiveContentLength(expectedLength);
}

void TransportiPhone::OnHttpError(int64_t status, const char* reason)
{
    if (m_Response != nullptr)
        m_Response->SetStatusCode(status);
    m_ErrorText.assign(reason);
    m_ErrorCode.store(kWebErrorGenericHttp);
}

void TransportiPhone::OnFailure(int32_t code, const char* description)
{
    m_ErrorText.assign(description);
    m_ErrorCode.store(WebRequestResultFromCurlCode(code));
}

bool TransportiPhone::OnData(const void* bytes, size_t length, uint64_t expectedLength)
{
    if (IsAborted())
        return false;
    if (m_DownloadHandler == nullptr || (m_Response != nullptr && m_Response->IsRedirect()))
        return true;
    m_DownloadHandler->ReceiveContentLength(expectedLength);
    return m_DownloadHandler->ReceiveData(bytes, length) == length;
}

void TransportiPhone::OnBodyBytesSent(uint64_t total)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnBytesSent(total);
}

void TransportiPhone::OnConnectionFinished()
{
    if (m_CompleteOnFinish)
    {
        m_CompleteOnFinish = false;
        m_DownloadHandler->CompleteContent();
    }
    m_DownloadHandler = nullptr;
}

void SetWebRequestCertificateAuthorityFile(const char* path)
{
    std::lock_guard<std::mutex> lock(s_CertificateAuthorityLock);
    s_CertificateAuthorityFile = path != nullptr ? path : "";
}

int32_t WebRequestResultFromCurlCode(int32_t code)
{
    switch (code)
    {
    case CURLE_OK:
        return kWebErrorOK;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kWebErrorUnsupportedProtocol;
    case CURLE_FAILED_INIT:
        return kWebErrorBackendInitialization;
    case CURLE_URL_MALFORMAT:
        return kWebErrorMalformedURL;
    case CURLE_NOT_BUILT_IN:
    case CURLE_FUNCTION_NOT_FOUND:
        return kWebErrorNotImplemented;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kWebErrorCannotResolveProxy;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kWebErrorCannotResolveHost;
    case CURLE_COULDNT_CONNECT:
        return kWebErrorCannotConnect;
    case CURLE_REMOTE_ACCESS_DENIED:
        return kWebErrorAccessDenied;
    case CURLE_HTTP_RETURNED_ERROR:
        return kWebErrorGenericHttp;
    case CURLE_WRITE_ERROR:
        return kWebErrorWriteData;
    case CURLE_READ_ERROR:
        return kWebErrorReadData;
    case CURLE_OUT_OF_MEMORY:
        return kWebErrorOutOfMemory;
    case CURLE_OPERATION_TIMEDOUT:
        return kWebErrorTimeout;
    case CURLE_HTTP_POST_ERROR:
        return kWebErrorHttpPost;
    case CURLE_SSL_CONNECT_ERROR:
        return kWebErrorSSLConnect;
    case CURLE_ABORTED_BY_CALLBACK:
        return kWebErrorAborted;
    case CURLE_TOO_MANY_REDIRECTS:
        return kWebErrorRedirectLimitExceeded;
    case CURLE_GOT_NOTHING:
        return kWebErrorReceivedNoData;
    case CURLE_USE_SSL_FAILED:
        return kWebErrorSSLNotSupported;
    case CURLE_SEND_ERROR:
        return kWebErrorFailedToSend;
    case CURLE_RECV_ERROR:
        return kWebErrorFailedToReceive;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return kWebErrorSSLCertificate;
    case CURLE_SSL_CIPHER:
        return kWebErrorSSLCipher;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
        return kWebErrorSSLCACert;
    case CURLE_BAD_CONTENT_ENCODING:
        return kWebErrorContentEncoding;
    case CURLE_LOGIN_DENIED:
        return kWebErrorLoginFailed;
    case CURLE_SSL_SHUTDOWN_FAILED:
        return kWebErrorSSLShutdown;
    default:
        return kWebErrorUnknown;
    }
}
