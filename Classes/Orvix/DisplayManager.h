#pragma once
// The displays of the process: one connection per screen, following screens as they connect and
// disconnect, telling the engine's display list, and starting, ending and presenting the frame on
// every display that has a surface. Connections change on the main thread; frame steps may come
// from the render thread and take the displays' lock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/Orvix/DisplayConnection.h"
#include "Runtime/Core/Modules/HookCatalog.h"

// What the displays reach elsewhere; null entries are skipped.
struct DisplayManagerServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Classes/Orvix/DisplayManagerServices.def"
#undef ENGINE_HOOK
};
DisplayManagerServices& GetDisplayManagerServices();

class DisplayManager
{
public:
    static constexpr size_t kMaxListedDisplays = 8;

    // Creates the instance over the screen list; a second call is reported and keeps the first.
    static void Initialize();
    static DisplayManager& Instance();
    static bool Exists();
    // Shutdown and tests: every connection released.
    static void Destroy();

    void RegisterScreen(DisplayScreen* screen);
    DisplayConnection* Display(const DisplayScreen* screen) const;
    bool DisplayAvailable(const DisplayScreen* screen) const { return Display(screen) != nullptr; }
    size_t DisplayCount() const { return m_Connections.size(); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }

    void UpdateDisplayListInOrvix();
    // Visits the connections that have a surface, in the screens' order.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& visit);
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();

    void ScreenDidConnect(DisplayScreen* screen);
    void ScreenDidDisconnect(DisplayScreen* screen);

private:
    DisplayManager();

    std::vector<std::pair<DisplayScreen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

size_t GetDisplayCount();
// A secondary display gets its view and surface the first time the engine asks for it.
void EnsureDisplayIsInited(DisplayConnection* connection);
// Nothing for a null screen or one without a connection.
void GetDisplaySystemSize(const DisplayScreen* screen, int32_t& width, int32_t& height);
void GetDisplayRenderingSize(const DisplayScreen* screen, int32_t& width, int32_t& height);
inline int32_t MainDisplayIndex()
{
    return 0;
}
void OrvixStartFrameRendering();
void OrvixDestroyDisplaySurfaces();
