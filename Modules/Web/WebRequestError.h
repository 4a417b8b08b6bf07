#pragma once
// The result codes every web request, transport and handler reports, and their fixed messages.
#include <cstdint>

enum OrvixWebRequestError : int32_t
{
    kWebErrorOK = 0,
    kWebErrorContinue = 1,
    kWebErrorUnknown = 2,
    kWebErrorBackendInitialization = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformedURL = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnect = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHttp = 10,
    kWebErrorWriteData = 11,
    kWebErrorReadData = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHttpPost = 15,
    kWebErrorSSLConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorRedirectLimitExceeded = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSSLNotSupported = 20,
    kWebErrorFailedToSend = 21,
    kWebErrorFailedToReceive = 22,
    kWebErrorSSLCertificate = 23,
    kWebErrorSSLCipher = 24,
    kWebErrorSSLCACert = 25,
    kWebErrorContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSSLShutdown = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameInvalid = 32,
    kWebErrorHeaderValueInvalid = 33,
    kWebErrorHeaderReserved = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorNoInternet = 38,
};

// The message of a code of 2 to 38; null for any other code.
const char* GetWebRequestErrorMessage(int32_t code);

// 0 (success) and 1 (no error yet) let a request go on; every other code ends it.
inline bool IsWebRequestResultOK(int32_t code)
{
    return code == kWebErrorOK || code == kWebErrorContinue;
}
