// The key window holds its views without owning them; a view leaves it when destroyed.
#include "StandIns/UIKit/KitViews.h"

#include <algorithm>

const char kKitWebViewUnavailable[] = "Web pages cannot be shown in this build: no web engine is available.";

KitView::~KitView()
{
    RemoveFromSuperview();
}

void KitView::RemoveFromSuperview()
{
    if (m_InKeyWindow)
        GetKitKeyWindow().RemoveSubview(*this);
}

void KitKeyWindow::AddSubview(KitView& view)
{
    // Adding again brings the view to the front, as the platform does.
    RemoveSubview(view);
    m_Subviews.push_back(&view);
    view.m_InKeyWindow = true;
}

void KitKeyWindow::RemoveSubview(KitView& view)
{
    m_Subviews.erase(std::remove(m_Subviews.begin(), m_Subviews.end(), &view), m_Subviews.end());
    view.m_InKeyWindow = false;
}

void KitKeyWindow::Reset()
{
    for (KitView* view : m_Subviews)
        view->m_InKeyWindow = false;
    m_Subviews.clear();
    m_StatusBarHidden = true;
}

KitKeyWindow& GetKitKeyWindow()
{
    static KitKeyWindow window;
    return window;
}

void KitWebView::LoadRequest(const std::string& url)
{
    m_RequestedURL = url;
    if (delegate == nullptr)
        return;
    delegate->WebViewDidStartLoad();
    delegate->WebViewDidFailLoad(kKitWebViewUnavailable);
}

void KitWebView::LoadHTMLString(const std::string& html, const std::string&)
{
    m_Document = html;
}

void KitButton::AddTarget(uint32_t controlEvents, std::function<void(KitButton&)> action)
{
    m_Targets.push_back(Target{controlEvents, std::move(action)});
}

void KitButton::SendActions(uint32_t controlEvent)
{
    // A copy: an action may remove targets or the button's window.
    const std::vector<Target> targets = m_Targets;
    for (const Target& target : targets)
        if ((target.events & controlEvent) != 0)
            target.action(*this);
}
