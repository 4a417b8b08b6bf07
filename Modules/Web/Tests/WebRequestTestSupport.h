#pragma once
// The web tests' fixture: a background job queue, the module's manager started, a loopback server,
// and helpers that run a request to its end as the player loop would (main-thread jobs each turn).
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/TransportiPhone.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Records log messages from every thread (warnings come from the request's worker) and keeps them
// off the console.
class WebLogRecorder
{
public:
    WebLogRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &WebLogRecorder::Record, this);
        SetConsoleHook(&WebLogRecorder::Swallow);
    }
    ~WebLogRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&WebLogRecorder::Record, this);
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Messages;
    }
    bool Contains(const std::string& text)
    {
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        WebLogRecorder& recorder = *static_cast<WebLogRecorder*>(self);
        std::lock_guard<std::mutex> lock(recorder.m_Mutex);
        recorder.m_Messages.push_back(record.message);
    }
    static bool Swallow(int, const char*, va_list) { return false; }

    ConsoleHookFunc m_PreviousHook;
    std::mutex m_Mutex;
    std::vector<std::string> m_Messages;
};

class WebRequestTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
    }
    void SetUp() override { StartWebRequestModule(); }
    void TearDown() override
    {
        StopWebRequestModule();
        SetWebRequestCertificateAuthorityFile(nullptr);
    }

    // A request for the URL, with a buffer handler unless told otherwise.
    OrvixWebRequest* MakeRequest(const std::string& url, bool withDownloadHandler = true)
    {
        OrvixWebRequest* request = GetWebRequestManager()->CreateRequest();
        EXPECT_NE(request, nullptr);
        request->SetUrl(url.c_str());
        if (withDownloadHandler)
        {
            DownloadHandlerBuffer* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
            request->SetDownloadHandler(handler);
            handler->Release();
        }
        return request;
    }

    static void SetBody(OrvixWebRequest* request, const std::string& body, const char* contentType = "")
    {
        UploadHandlerRaw* upload = EngineNew<UploadHandlerRaw>(kMemWebRequest, body.data(), body.size());
        upload->SetContentType(contentType);
        request->SetUploadHandler(upload);
        upload->Release();
    }

    // Runs main-thread jobs until the request is done; false when it took longer than the limit.
    static bool RunUntilDone(OrvixWebRequest* request, double seconds = 10.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!request->IsDone())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The completion of the operation and the runner's last release may still be queued.
        for (int i = 0; i < 20 && request->GetRefCount() > 1; ++i)
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        return true;
    }

    static std::string Body(OrvixWebRequest* request)
    {
        DownloadHandler* handler = request->GetDownloadHandler();
        if (handler == nullptr || handler->GetData() == nullptr)
            return std::string();
        return std::string(reinterpret_cast<const char*>(handler->GetData()), handler->GetDataLength());
    }
};
