#pragma once
// One screen the game shows on: its window and view, its size in pixels and the rendering surface the
// engine draws into. The surface is rebuilt part by part as a request changes it; a requested
// rendering size waits for the next present. Rebuilds and presents take the displays' lock, so a
// present on the render thread never sees a surface half rebuilt on the main thread.
#include <cstdint>

#include "Classes/Orvix/DisplayScreen.h"
#include "Classes/Orvix/DisplaySurface.h"
#include "Runtime/Core/Threads/Mutex.h"

// The view that covers the screen: its layer's bounds in points and its content scale.
struct DisplayView
{
    double boundsWidth = 0.0, boundsHeight = 0.0;
    double contentScaleFactor = 1.0;
    bool forRendering = true;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(DisplayScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main screen's window and view are the shell's own.
    void CreateWithWindowAndView(void* window, const DisplayView& view);
    // A window and view of its own for a secondary screen.
    void CreateView(bool forRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    void RequestRenderingResolution(double width, double height);
    // Resolves and presents the surface, then applies a requested rendering size.
    void Present();
    // The view's bounds changed (the window was resized); the next rebuild reads them.
    void SetViewBounds(double width, double height);

    DisplayScreen* Screen() const { return m_Screen; }
    void* Window() const { return m_Window; }
    bool HasView() const { return m_HasView; }
    const DisplayView& View() const { return m_View; }
    double ScreenWidth() const { return m_ScreenWidth; }
    double ScreenHeight() const { return m_ScreenHeight; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    double RequestedWidth() const { return m_RequestedWidth; }
    double RequestedHeight() const { return m_RequestedHeight; }
    OrvixDisplaySurfaceBase* Surface() const { return m_Surface; }
    // The surface of the named kind; asking for the other kind is a programming error (null).
    OrvixDisplaySurfaceBase* SurfaceGLES() const;
    OrvixDisplaySurfaceBase* SurfaceMTL() const;
    DisplaySurfaceKind* Kind() const { return m_Kind; }

private:
    void RecreateSurfaceLocked(const RenderingSurfaceParams& params);

    DisplayScreen* m_Screen;
    void* m_Window = nullptr;
    DisplayView m_View;
    bool m_HasView = false;
    double m_ScreenWidth = 0.0, m_ScreenHeight = 0.0;
    bool m_NeedRecreateSurface = false;
    double m_RequestedWidth = -1.0, m_RequestedHeight = -1.0;
    OrvixDisplaySurfaceBase* m_Surface = nullptr;
    DisplaySurfaceKind* m_Kind = nullptr;
};

// The lock every surface rebuild, frame step and present of every display takes (the engine's mutex
// is recursive: a present applies a requested size, a first lookup builds a surface).
Mutex& GetDisplaysLock();
