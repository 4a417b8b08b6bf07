#pragma once
// A page shown inside the application over the key window, with a Close button below it that puts
// the page away and lets the player run again. The frames are fixed points, whatever the screen.
#include <memory>
#include <string>

#include "StandIns/UIKit/KitViews.h"

class WebViewController : public KitWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the page's view and button in the key window and the status bar, then asks for the page.
    void Load(const std::string& url);
    // The Close button: views away, status bar hidden, the player running (no pause message is sent
    // and preferences are not saved here).
    void Action(KitButton& sender);

    void WebViewDidStartLoad() override {}
    void WebViewDidFinishLoad() override {}
    // The page is replaced by a red error text holding the error's description.
    void WebViewDidFailLoad(const std::string& localizedDescription) override;

    KitWebView& WebView() { return *m_webView; }
    KitButton& CloseButton() { return *m_closeButton; }

private:
    std::unique_ptr<KitWebView> m_webView;
    std::unique_ptr<KitButton> m_closeButton;
};
