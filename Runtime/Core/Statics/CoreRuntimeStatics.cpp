// The process-wide holders of the advertising-identifier request and the
// application-information cache, created by the engine's start-up.
#include "Runtime/Core/Statics/AdvertisingIdRequest.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

static RuntimeStatic<AdvertisingIdRequest> s_AdvertisingIdRequest(nullptr, nullptr,
                                                                  RuntimeStaticBase::kCreateAtInitialize, 0);
static RuntimeStatic<ApplicationInfoCache> s_ApplicationInfoCache(nullptr, nullptr,
                                                                  RuntimeStaticBase::kCreateAtInitialize, 0);

AdvertisingIdRequest* GetAdvertisingIdRequest()
{
    return s_AdvertisingIdRequest.Get();
}

ApplicationInfoCache* GetApplicationInfoCache()
{
    return s_ApplicationInfoCache.Get();
}
