// Connections are kept in the order their screens were registered, main first, so the engine's
// display list and the frame steps always start with the main display.
#include "Classes/Orvix/DisplayManager.h"

#include <algorithm>

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Keeps one connection per registered screen in a single process-wide instance and runs the frame
// steps over them. Screen changes edit the connection list under the displays' lock and then hand
// the engine a fresh display list. Starting, ending and presenting a frame all go through one
// enumeration, which holds that lock for the whole pass and skips connections without a surface.
// Size queries first make sure the display has a view and a presentable surface, so asking can
// build them. Calls out to the engine go through the service table, whose entries are tested for
// null first.
DisplayManagerServices s_Services;

// The same list file declares the members of the table's struct in the header, so an entry is
// added there once and reaches both places.
#define ENGINE_HOOK_TABLE DisplayManagerServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Classes/Orvix/DisplayManagerServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
std::unique_ptr<DisplayManager> s_Instance;
} // namespace

DisplayManagerServices& GetDisplayManagerServices()
{
    return s_Services;
}

DisplayManager::DisplayManager()
{
    ScreenList& screens = GetScreenList();
    for (DisplayScreen* screen : screens.Screens())
        RegisterScreen(screen);
    // Looked up only after the loop, since the connection has to be registered before it can be
    // found; it stays null when the main screen is not in the list.
    m_MainDisplay = Display(screens.MainScreen());
}

void DisplayManager::Initialize()
{
    if (s_Instance)
    {
        AssertString("[DisplayManager Initialize] called after creating handler");
        return;
    }
    // The constructor is private, so std::make_unique could not call it.
    s_Instance.reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    // Asking for the instance creates it, even after Destroy. Callers that must not bring one to
    // life ask Exists first.
    if (!s_Instance)
        Initialize();
    return *s_Instance;
}

bool DisplayManager::Exists()
{
    return static_cast<bool>(s_Instance);
}

void DisplayManager::Destroy()
{
    // Waits for a frame step running on another thread, which holds this lock while it uses the
    // connections.
    Mutex::AutoLock lock(GetDisplaysLock());
    s_Instance.reset();
}

void DisplayManager::RegisterScreen(DisplayScreen* screen)
{
    if (screen == nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>(screen);
    Mutex::AutoLock lock(GetDisplaysLock());
    for (auto& entry : m_Connections)
    {
        if (entry.first == screen)
        {
            // The main pointer moves to the new connection before the assignment below destroys
            // the old one; otherwise it would dangle.
            if (m_MainDisplay == entry.second.get())
                m_MainDisplay = connection.get();
            // Replacing in place keeps the screen's position in the order and leaves one entry per
            // screen.
            entry.second = std::move(connection);
            return;
        }
    }
    m_Connections.emplace_back(screen, std::move(connection));
}

DisplayConnection* DisplayManager::Display(const DisplayScreen* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::UpdateDisplayListInOrvix()
{
    DisplayConnection* list[kMaxListedDisplays];
    size_t count = 0;
    if (m_MainDisplay != nullptr)
        list[count++] = m_MainDisplay;
    // The main display is already in the list, so it is passed over here. The list is capped: with
    // ten connections including the main one, it holds the main display and the first seven
    // others.
    for (const auto& entry : m_Connections)
        if (entry.second.get() != m_MainDisplay && count < kMaxListedDisplays)
            list[count++] = entry.second.get();
    if (s_Services.updateDisplayList != nullptr)
        s_Services.updateDisplayList(list, count);
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& visit)
{
    Mutex::AutoLock lock(GetDisplaysLock());
    // The screens are listed first (a visit may change the connections); a few fit on the stack, so
    // that a frame's presents allocate nothing.
    DisplayScreen* listed[kMaxListedDisplays];
    std::vector<DisplayScreen*> more;
    DisplayScreen** screens = listed;
    const size_t count = m_Connections.size();
    if (count > kMaxListedDisplays)
    {
        more.resize(count);
        screens = more.data();
    }
    for (size_t i = 0; i < count; ++i)
        screens[i] = m_Connections[i].first;
    for (size_t i = 0; i < count; ++i)
    {
        // Looked up again by screen because an earlier visit may have removed or replaced the
        // connection. A removed one gives null and is skipped; one added during the pass waits for
        // the next.
        DisplayConnection* connection = Display(screens[i]);
        if (connection != nullptr && connection->Surface() != nullptr)
            visit(*connection);
    }
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& c) { c.Kind()->StartFrame(c.Surface()); });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& c) { c.Kind()->EndFrame(c.Surface()); });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& c) { c.Present(); });
}

void DisplayManager::ScreenDidConnect(DisplayScreen* screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInOrvix();
}

void DisplayManager::ScreenDidDisconnect(DisplayScreen* screen)
{
    {
        // The inner scope ends this lock before the display list is sent to the engine below.
        Mutex::AutoLock lock(GetDisplaysLock());
        const auto it = std::find_if(m_Connections.begin(), m_Connections.end(),
                                     [screen](const auto& entry) { return entry.first == screen; });
        if (it != m_Connections.end())
        {
            // Cameras turn away before the buffers they render into are freed.
            const OrvixDisplaySurfaceBase* surface = it->second->Surface();
            if (surface != nullptr && s_Services.resetCamerasTargetingSurfaces != nullptr)
                s_Services.resetCamerasTargetingSurfaces(surface->renderColorBuffer, surface->renderDepthBuffer);
            // Cleared before the erase frees the connection, so the list update below cannot pass
            // on a dead pointer.
            if (m_MainDisplay == it->second.get())
                m_MainDisplay = nullptr;
            m_Connections.erase(it);
        }
    }
    UpdateDisplayListInOrvix();
}

size_t GetDisplayCount()
{
    return DisplayManager::Exists() ? DisplayManager::Instance().DisplayCount() : 0;
}

void EnsureDisplayIsInited(DisplayConnection* connection)
{
    if (connection == nullptr)
        return;
    Mutex::AutoLock lock(GetDisplaysLock());
    if (!connection->HasView())
        connection->CreateView(true);
    const OrvixDisplaySurfaceBase* surface = connection->Surface();
    // A display that is already presentable costs only this check, so the size queries can call
    // this every time.
    if (surface != nullptr && connection->Kind()->IsPresentable(surface))
        return;
    RenderingSurfaceParams params = {};
    params.renderW = -1;
    params.renderH = -1;
    // Without the service, the value is 0 and depth and stencil are not disabled.
    params.disableDepthAndStencil =
        s_Services.disableDepthAndStencil != nullptr && s_Services.disableDepthAndStencil() ? 1 : 0;
    connection->RecreateSurface(params);
    // The context is made current before the main display's frame is started again below, as that
    // step works on the main surface.
    if (OrvixSelectedRenderingAPI() != apiMetal && s_Services.makeMainContextCurrent != nullptr)
        s_Services.makeMainContextCurrent();
    // Building this surface may have replaced the main surface's bindings.
    DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().MainDisplay() : nullptr;
    if (main != nullptr && main->Surface() != nullptr)
        main->Kind()->StartFrame(main->Surface());
}

namespace
{
DisplayConnection* InitedDisplay(const DisplayScreen* screen)
{
    if (screen == nullptr || !DisplayManager::Exists())
        return nullptr;
    DisplayConnection* connection = DisplayManager::Instance().Display(screen);
    EnsureDisplayIsInited(connection);
    // A connection that still has no surface counts as none, so callers can read the surface
    // without a check of their own.
    return connection != nullptr && connection->Surface() != nullptr ? connection : nullptr;
}
} // namespace

void GetDisplaySystemSize(const DisplayScreen* screen, int32_t& width, int32_t& height)
{
    // When no display answers, width and height keep the values the caller put in them.
    if (DisplayConnection* connection = InitedDisplay(screen))
    {
        width = static_cast<int32_t>(connection->Surface()->systemW);
        height = static_cast<int32_t>(connection->Surface()->systemH);
    }
}

void GetDisplayRenderingSize(const DisplayScreen* screen, int32_t& width, int32_t& height)
{
    if (DisplayConnection* connection = InitedDisplay(screen))
    {
        width = static_cast<int32_t>(connection->Surface()->targetW);
        height = static_cast<int32_t>(connection->Surface()->targetH);
    }
}

void OrvixStartFrameRendering()
{
    if (DisplayManager::Exists())
        DisplayManager::Instance().StartFrameRendering();
}

void OrvixDestroyDisplaySurfaces()
{
    // The connections stay registered; only the kind's engine surfaces are destroyed, under the
    // lock the enumeration holds.
    if (DisplayManager::Exists())
        DisplayManager::Instance().EnumerateDisplays([](DisplayConnection& c)
                                                     { c.Kind()->DestroyEngineSurfaces(c.Surface()); });
}
