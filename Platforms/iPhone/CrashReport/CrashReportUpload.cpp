// libcurl carries the request; it is restricted to HTTPS (redirects too) and verifies the peer and
// host name. The gate is a binary semaphore, since the completion thread releases what the main
// thread took.
#include "Platforms/iPhone/CrashReport/CrashReportUpload.h"

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <thread>
#include <zlib.h>

#include "Platforms/iPhone/CrashReport/CrashReporterOutput.h"
#include "Platforms/iPhone/CrashReport/CrashReporterPackage.h"
#include "Runtime/Core/Platform/LazyLibrary.h"

// The request header names this text as it stands, while the body puts two more dashes before it
// on each delimiter line. Both must use the same constant, or the server cannot split the parts.
const char* const kCrashReportBoundary = "----------C9oyFYi95mvypmSTfHQ4ak";

namespace
{
// Taken by one thread, released by another; releasing a free gate changes nothing.
class UploadGateState
{
public:
    // Blocks while another upload holds the gate. The predicate is checked again after each
    // wake-up, so a spurious one, or another thread taking the gate first, just leads to more
    // waiting.
    void Take()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return !m_Busy; });
        m_Busy = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Busy = false;
        }
        // Wakes all waiters, not one, because threads in Take and in WaitUntilFree share this
        // condition; a single wake-up could go to a thread that takes nothing and leave the other
        // asleep.
        m_Changed.notify_all();
    }
    // Returns once the gate is free but does not take it, so another upload may start right after.
    void WaitUntilFree()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return !m_Busy; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Busy = false;
};

// Never destroyed: the detached upload thread releases the gate last, and may still be inside the
// release while the process exits (a waiter returned as soon as the gate was free).
UploadGateState& UploadGate()
{
    static UploadGateState* gate = new UploadGateState();
    return *gate;
}

std::mutex s_CertificateAuthorityLock;
std::string s_CertificateAuthorityFile;

// Returns a copy made under the lock, so the caller's text stays valid when the setting changes
// later.
std::string CertificateAuthorityFile()
{
    std::lock_guard<std::mutex> lock(s_CertificateAuthorityLock);
    return s_CertificateAuthorityFile;
}

void Append(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The server's answer is only logged: what comes past the cap is read and dropped.
struct CollectedAnswer
{
    std::string data;
    bool cut = false;
};

// libcurl calls this for each piece of the answer. The stored text never grows past the cap, so
// the subtraction cannot wrap: with 10 bytes of room and a piece of 25, 10 are kept and cut
// becomes true.
size_t CollectResponse(char* data, size_t size, size_t count, void* user)
{
    CollectedAnswer& answer = *static_cast<CollectedAnswer*>(user);
    const size_t length = size * count;
    const size_t room = kMaxCrashReportAnswerBytes - answer.data.size();
    answer.data.append(data, length < room ? length : room);
    answer.cut = answer.cut || length > room;
    // The full length is reported even when bytes were dropped; a smaller number would make
    // libcurl abort the transfer with a write error.
    return length;
}

// libcurl, opened with the first upload: most runs upload nothing and should not load it (and the
// TLS, name-resolution and protocol libraries it pulls in) at start.
struct CurlFunctions
{
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    bool loaded = false;
    std::string error;
};

// The first call loads the library, and the static's initialisation makes concurrent first calls
// wait for it. A failed load is remembered too, so later uploads report the same error without
// trying again.
const CurlFunctions& Curl()
{
    static const CurlFunctions* s_Curl = []
    {
        CurlFunctions* curl = new CurlFunctions();
        const LazySymbol symbols[] = {
            {"curl_easy_init", &curl->easyInit},         {"curl_easy_setopt", &curl->easySetopt},
            {"curl_easy_perform", &curl->easyPerform},   {"curl_easy_getinfo", &curl->easyGetinfo},
            {"curl_easy_strerror", &curl->easyStrerror}, {"curl_easy_cleanup", &curl->easyCleanup},
            {"curl_slist_append", &curl->slistAppend},   {"curl_slist_free_all", &curl->slistFreeAll},
        };
        // libcurl has kept this file name (its interface version 4) across all its releases.
        curl->loaded = LoadLazyLibrary("libcurl.so.4", symbols, sizeof(symbols) / sizeof(symbols[0]), curl->error);
        return curl;
    }();
    return *s_Curl;
}

// Runs on the detached thread and owns its arguments by value, since the caller may be long gone.
// A failed load or start still reaches OnCrashReportSubmitted, which releases the gate; otherwise
// the next upload would wait forever.
void SendAndComplete(CrashReportRequest request, std::string certificateAuthorityFile)
{
    const CurlFunctions& api = Curl();
    CURL* curl = api.loaded ? api.easyInit() : nullptr;
    CollectedAnswer answer;
    std::string& data = answer.data;
    long status = 0;
    bool haveResponse = false;
    std::string error;
    if (!api.loaded)
        error = api.error;
    else if (curl == nullptr)
        error = "could not start the transfer";
    else
    {
        curl_slist* headers = nullptr;
        for (const std::string& header : request.headers)
            headers = api.slistAppend(headers, header.c_str());
        api.easySetopt(curl, CURLOPT_URL, request.url.c_str());
        api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!certificateAuthorityFile.empty())
            api.easySetopt(curl, CURLOPT_CAINFO, certificateAuthorityFile.c_str());
        api.easySetopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer and does not copy the body, so request must stay alive and
        // unchanged until easyPerform returns.
        api.easySetopt(curl, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(request.body.data()));
        // The size must be given because the compressed body can contain zero bytes, and libcurl
        // would otherwise measure it as a C string.
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
        // Limits the whole transfer to 30 seconds, so a silent server cannot hold the gate
        // indefinitely.
        api.easySetopt(curl, CURLOPT_TIMEOUT, 30L);
        // Keeps libcurl from using signals for its timeouts, which would be process-wide and
        // unsuitable on a secondary thread.
        api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        api.easySetopt(curl, CURLOPT_WRITEFUNCTION, &CollectResponse);
        api.easySetopt(curl, CURLOPT_WRITEDATA, &answer);
        const CURLcode result = api.easyPerform(curl);
        if (result != CURLE_OK)
            error = api.easyStrerror(result);
        // The status stays 0 when no response arrived, for example after a failed connection;
        // haveResponse relies on that.
        api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        haveResponse = status != 0;
        // The header list is not copied by libcurl either, so it is freed after the transfer and
        // not right after the option is set.
        api.slistFreeAll(headers);
        api.easyCleanup(curl);
    }
    if (answer.cut)
        CrashReporterPrint("CrashReporter: the server's answer is longer than 64 KiB; only its start is logged\n");
    const CrashReportResponse response{status};
    // Data is null only when nothing at all came back. A 204 without content still passes an empty
    // string, while a failed load passes no response, no data and the error text.
    OnCrashReportSubmitted(haveResponse ? &response : nullptr, data.empty() && !haveResponse ? nullptr : &data,
                           error.empty() ? nullptr : error.c_str());
}
} // namespace

bool GzipCrashReport(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(10000);
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // The 31 is zlib's largest window, 15, plus 16, which asks for a gzip header and trailer
    // instead of the zlib ones.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    uint8_t chunk[2048];
    int result;
    // A full chunk means more output may be waiting, so the loop ends at the first chunk with
    // space left. If the output ends exactly at 2048 bytes, one more pass adds nothing and still
    // returns Z_STREAM_END.
    do
    {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = deflate(&stream, Z_FINISH);
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
    } while (stream.avail_out == 0 && result != Z_STREAM_ERROR);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// Builds two text parts and then the file part. Each part opens with a delimiter line, and a blank
// line separates its headers from its content.
std::vector<uint8_t> BuildCrashReportBody(const std::vector<uint8_t>& compressed)
{
    const std::string boundary = kCrashReportBoundary;
    std::vector<uint8_t> body;
    const char* const fields[][2] = {{"ver", "1.0"}, {"lan", "en"}};
    for (const auto& field : fields)
    {
        Append(body, "--" + boundary + "\r\n");
        Append(body, std::string("Content-Disposition: form-data; name=\"") + field[0] + "\"\r\n\r\n");
        Append(body, std::string(field[1]) + "\r\n");
    }
    Append(body, "--" + boundary + "\r\n");
    Append(body, "Content-Disposition: form-data; name=\"file\"; filename=\"data.tarbel.gz\"\r\n");
    Append(body, "Content-Type: application/octet-stream\r\n\r\n");
    body.insert(body.end(), compressed.begin(), compressed.end());
    // This line break belongs to the delimiter that follows and not to the file, so the server
    // gets the compressed bytes unchanged.
    Append(body, "\r\n");
    Append(body, "--" + boundary + "--\r\n");
    return body;
}

// The body is built before the headers because Content-Length is taken from its final size,
// delimiters included.
CrashReportRequest BuildCrashReportRequest(const std::string& url, const std::vector<uint8_t>& compressed)
{
    CrashReportRequest request;
    request.url = url;
    request.body = BuildCrashReportBody(compressed);
    request.headers.push_back(std::string("Content-Type: multipart/form-data; boundary=") + kCrashReportBoundary);
    request.headers.push_back("Content-Length: " + std::to_string(request.body.size()));
    // No cached answer and no cookies: libcurl keeps neither unless asked; say so to proxies too.
    request.headers.push_back("Cache-Control: no-cache");
    // An empty value makes libcurl leave out the "Expect: 100-continue" header it may add to
    // larger posts, which would have it wait for an interim answer before sending the body.
    request.headers.push_back("Expect:");
    return request;
}

bool IsCrashReportUploadURL(const std::string& url)
{
    static const char kScheme[] = "https://";
    if (url.size() <= sizeof(kScheme) - 1)
        return false;
    for (size_t i = 0; i < sizeof(kScheme) - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    // Refuses spaces, line breaks, other control characters and DEL anywhere in the text. Seen as
    // unsigned, bytes from 0x80 up pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    return true;
}

void OnCrashReportSubmitted(const CrashReportResponse* response, const std::string* data, const char* error)
{
    if (data != nullptr)
        CrashReporterSystemLog("%s", data->c_str());
    if (data == nullptr && error != nullptr)
        CrashReporterPrint("CrashReporter: couldn't submit: %s\n", error);
    // No response counts as status 0, which falls outside 200 to 299, so the pending report stays
    // for another attempt.
    const long status = response != nullptr ? response->statusCode : 0;
    if (status >= 200 && status <= 299)
    {
        CrashReporterPrint("CrashReporter: submit complete, status: %d\n", static_cast<int>(status));
        core::string purgeError;
        if (!CrashReporterPackage::Shared().PurgePendingReport(purgeError))
            CrashReporterPrint("CrashReporter: couldn't remove pending report: %s\n", purgeError.c_str());
    }
    else
        CrashReporterPrint("CrashReporter: submit failed, status: %d\n", static_cast<int>(status));
    // Must come last: a thread in WaitForCrashReportUpload goes on as soon as the gate is free and
    // should find the pending report already handled.
    UploadGate().Release();
}

// Blocks the caller until an earlier upload has finished, then returns at once. The gate taken
// here is released by OnCrashReportSubmitted on the new thread.
void SendCrashReportAsynchronously(CrashReportRequest request)
{
    UploadGate().Take();
    // The certificate file is read here, on the calling thread, so a later change affects the next
    // upload and not this one.
    std::thread(&SendAndComplete, std::move(request), CertificateAuthorityFile()).detach();
}

void WaitForCrashReportUpload()
{
    UploadGate().WaitUntilFree();
}

void SetCrashReportCertificateAuthorityFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_CertificateAuthorityLock);
    s_CertificateAuthorityFile = path;
}
