#pragma once
// Views over the key window: a web view and a button, and the status bar's visibility. A stand-in
// that records: no web engine runs on this machine, so a web view keeps the document it was given
// and a page request fails with an error that says so; nothing is drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct KitRect
{
    float x, y, width, height;
};

class KitView
{
public:
    explicit KitView(const KitRect& frame) : m_Frame(frame) {}
    virtual ~KitView();
    KitView(const KitView&) = delete;
    KitView& operator=(const KitView&) = delete;

    const KitRect& Frame() const { return m_Frame; }
    bool IsInKeyWindow() const { return m_InKeyWindow; }
    void RemoveFromSuperview();

    // 0xAARRGGBB; 0 is clear.
    uint32_t backgroundColor = 0;

private:
    friend class KitKeyWindow;
    KitRect m_Frame;
    bool m_InKeyWindow = false;
};

// The application's key window: its subviews in the order added, front last.
class KitKeyWindow
{
public:
    void AddSubview(KitView& view);
    void RemoveSubview(KitView& view);
    const std::vector<KitView*>& Subviews() const { return m_Subviews; }

    bool IsStatusBarHidden() const { return m_StatusBarHidden; }
    void SetStatusBarHidden(bool hidden) { m_StatusBarHidden = hidden; }

    // Tests: no subviews, the status bar hidden as a game starts.
    void Reset();

private:
    std::vector<KitView*> m_Subviews;
    bool m_StatusBarHidden = true;
};
KitKeyWindow& GetKitKeyWindow();

class KitWebViewDelegate
{
public:
    virtual ~KitWebViewDelegate() {}
    virtual void WebViewDidStartLoad() = 0;
    virtual void WebViewDidFinishLoad() = 0;
    virtual void WebViewDidFailLoad(const std::string& localizedDescription) = 0;
};

class KitWebView : public KitView
{
public:
    explicit KitWebView(const KitRect& frame) : KitView(frame) {}

    // The load starts, then fails: there is no web engine to fetch and show the page.
    void LoadRequest(const std::string& url);
    // Kept as the shown document; without a renderer nothing else happens (no delegate calls).
    void LoadHTMLString(const std::string& html, const std::string& baseURL);

    const std::string& RequestedURL() const { return m_RequestedURL; }
    const std::string& Document() const { return m_Document; }

    KitWebViewDelegate* delegate = nullptr;
    bool scalesPageToFit = false;

private:
    std::string m_RequestedURL;
    std::string m_Document;
};
extern const char kKitWebViewUnavailable[];

enum : uint32_t
{
    kKitControlEventTouchUpInside = 64,
};

class KitButton : public KitView
{
public:
    KitButton(int32_t type, const KitRect& frame) : KitView(frame), m_Type(type) {}

    int32_t Type() const { return m_Type; }
    void SetTitleForNormalState(const std::string& title) { m_Title = title; }
    const std::string& Title() const { return m_Title; }
    void AddTarget(uint32_t controlEvents, std::function<void(KitButton&)> action);
    // What a finger lifted inside the button delivers.
    void SendActions(uint32_t controlEvent);

private:
    int32_t m_Type;
    std::string m_Title;
    struct Target
    {
        uint32_t events;
        std::function<void(KitButton&)> action;
    };
    std::vector<Target> m_Targets;
};
