// Response records and the redirect counter.
#include "Modules/Web/ResponseHelper.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Owns the response records, each allocated singly so that growing the list moves only pointers,
// and counts followed redirects against a limit.
ResponseHelper::ResponseHelper() : m_Records(kMemWebRequest) {}

ResponseHelper::~ResponseHelper()
{
    for (StatusHelper* record : m_Records)
        EngineDelete(record, kMemWebRequest);
}

StatusHelper& ResponseHelper::Append()
{
    StatusHelper* record = EngineNew<StatusHelper>(kMemWebRequest);
    m_Records.push_back(record);
    return *record;
}

int32_t RedirectHelper::SetLimit(int32_t limit)
{
    // The unsigned comparison lets negative limits through, since -5 becomes a huge number. With 3
    // redirects counted, 2 gives 29, 3 is accepted and -5 is stored as -1.
    if (limit > kMaxLimit || static_cast<uint32_t>(limit) < static_cast<uint32_t>(m_Count))
        return 29;
    m_Limit = limit < 0 ? -1 : limit;
    return 0;
}

int32_t RedirectHelper::CountRedirect(int64_t status)
{
    if (!IsRedirectStatus(status))
        return 0;
    ++m_Count;
    // The count is raised first, so a limit of 2 allows two redirects and the third gives 18; a
    // limit of 0 refuses the first.
    if (m_Limit != -1 && static_cast<uint32_t>(m_Count) > static_cast<uint32_t>(m_Limit))
        return 18;
    return 0;
}
