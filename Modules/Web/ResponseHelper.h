#pragma once
// What a request keeps of its responses: one record per response received (its status and headers)
// and the redirect counter with its limit.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/HeaderHelper.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// 300 to 308 except 304 (not modified) and 306 (unused).
inline bool IsRedirectStatus(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual int64_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(int64_t status) { m_StatusCode = status; }
    virtual bool IsError() const { return m_StatusCode >= 400; }
    // Every status but the redirects and 100, 101; a record still without a status counts as final.
    virtual bool IsFinal() const { return !IsRedirect() && m_StatusCode != 100 && m_StatusCode != 101; }
    virtual bool IsRedirect() const { return IsRedirectStatus(m_StatusCode); }

    HeaderHelper& GetHeaders() { return m_Headers; }
    const HeaderHelper& GetHeaders() const { return m_Headers; }

private:
    int64_t m_StatusCode = 0;
    HeaderHelper m_Headers;
};

class ResponseHelper
{
public:
    ResponseHelper();
    ~ResponseHelper();
    ResponseHelper(const ResponseHelper&) = delete;
    ResponseHelper& operator=(const ResponseHelper&) = delete;

    // Appends an empty record and returns it; records stay where they are until the helper goes.
    StatusHelper& Append();
    size_t GetCount() const { return m_Records.size(); }
    StatusHelper& Get(size_t index) { return *m_Records[index]; }
    const StatusHelper& Get(size_t index) const { return *m_Records[index]; }
    StatusHelper* Last() { return m_Records.empty() ? nullptr : m_Records.back(); }
    const StatusHelper* Last() const { return m_Records.empty() ? nullptr : m_Records.back(); }

private:
    // Pointers, since a transport thread fills the last record while the list may be read.
    dynamic_array<StatusHelper*> m_Records;
};

class RedirectHelper
{
public:
    enum
    {
        kDefaultLimit = 32,
        kMaxLimit = 128,
    };

    // 29 above 128 or below the redirects already followed; a negative limit means none (-1).
    int32_t SetLimit(int32_t limit);
    // Counts a redirect status; 18 once the count exceeds the limit. Other statuses count nothing.
    int32_t CountRedirect(int64_t status);

    int32_t GetLimit() const { return m_Limit; }
    int32_t GetCount() const { return m_Count; }

private:
    int32_t m_Limit = kDefaultLimit;
    int32_t m_Count = 0;
};
