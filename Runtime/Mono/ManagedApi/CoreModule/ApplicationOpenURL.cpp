// OrvixEngine.Application::OpenURL: the platform layer decides which addresses it opens.
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"

namespace
{
const InternalCall<void(KestromString*)> s_OpenURL("OrvixEngine.Application::OpenURL");
} // namespace

void OrvixEngine::Application::OpenURL(KestromString* url)
{
    s_OpenURL(url);
}
