#pragma once
// The upload of a pending crash report: gzip-compressed, sent as a multipart form over HTTPS with the
// server's certificate verified, on a thread of its own; the upload gate is held while it is in
// flight.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kCrashReportBoundary;

// The server's answer is logged up to this many bytes; the rest is dropped, with a line saying so.
const size_t kMaxCrashReportAnswerBytes = size_t(64) << 10;

// zlib deflate with the gzip wrapper, level default, window bits 31, memory level 8. False when the
// stream did not reach its end.
bool GzipCrashReport(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// The form fields "ver" = "1.0" and "lan" = "en", then the file part "data.tarbel.gz", then the
// closing line.
std::vector<uint8_t> BuildCrashReportBody(const std::vector<uint8_t>& compressed);

struct CrashReportRequest
{
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::vector<uint8_t> body;
};
// POST, 30 s time-out, no cookies, no cache; Content-Type with the boundary and Content-Length.
CrashReportRequest BuildCrashReportRequest(const std::string& url, const std::vector<uint8_t>& compressed);

// Uploads go only to an https URL: the report holds device and session facts, which must not
// travel in clear or to an unverified peer.
bool IsCrashReportUploadURL(const std::string& url);

// The completion: response status (null without a response), response data (may be null), error
// text (may be null). Prints the outcome, purges the pending report on 200 to 299, releases the gate.
struct CrashReportResponse
{
    long statusCode;
};
void OnCrashReportSubmitted(const CrashReportResponse* response, const std::string* data, const char* error);

// Takes the gate and sends on a new thread; the completion runs there.
void SendCrashReportAsynchronously(CrashReportRequest request);
// Returns once no upload is in flight.
void WaitForCrashReportUpload();

// The certificate authorities the peer is verified against; empty: the system's. Tests name their
// own self-signed certificate here; verification stays on.
void SetCrashReportCertificateAuthorityFile(const std::string& path);
