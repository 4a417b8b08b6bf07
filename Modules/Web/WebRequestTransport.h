#pragma once
// How a request moves bytes: one transport per request, started once per hop (each redirect is a
// new start), with the description of what to send and where the answer goes.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class DownloadHandler;
class HeaderHelper;
class OrvixWebRequest;
class StatusHelper;
class UploadHandler;

enum WebRequestMethod : int32_t
{
    kWebMethodGet = 0,
    kWebMethodPost = 1,
    kWebMethodPut = 2,
    kWebMethodHead = 3,
    kWebMethodCustom = 4,
};

// Time-outs: 0 means none, all bits set means infinite.
constexpr uint64_t kWebTimeoutNone = 0;
constexpr uint64_t kWebTimeoutInfinite = ~uint64_t(0);

struct TransportRequest
{
    core::string url;
    uint64_t timeoutMsec = kWebTimeoutNone;
    int32_t method = kWebMethodGet;
    const core::string* customMethod = nullptr;
    const HeaderHelper* headers = nullptr;
    // Null when this hop sends no body.
    UploadHandler* uploadHandler = nullptr;
    DownloadHandler* downloadHandler = nullptr;
    StatusHelper* response = nullptr;
    OrvixWebRequest* request = nullptr;
};

class OrvixWebRequestTransport
{
public:
    virtual ~OrvixWebRequestTransport() = default;

    // Any thread; makes the running and every later Start end with 17.
    virtual void Abort() = 0;
    // Releases the connection.
    virtual void Cleanup() = 0;
    virtual void WaitForCompletion() = 0;
    // The current result code.
    virtual int32_t GetError() const = 0;
    // Runs one hop on the calling (background) thread; the result code.
    virtual int32_t Start(const TransportRequest& request) = 0;
    // The final result code of the last Start.
    virtual int32_t Finish() = 0;
    // The response record's status; -1 without a record.
    virtual int64_t GetResponseCode() const = 0;
    virtual bool IsResponseReady() const { return true; }
};
