// The controller owns both views; the key window only lists them.
#include "Platforms/iPhone/Web/WebViewController.h"

#include "Platforms/iPhone/Web/OpenURL.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"

namespace
{
// Connects a web view and a Close button to the process-wide key window. Load lists both views
// there and starts the request; a failure returns through the delegate and turns the page into an
// error text, and the button's handler removes both views and resumes the player.
const uint32_t kWhite = 0xFFFFFFFFu;
const int32_t kRoundedRectButton = 1;
} // namespace

WebViewController::WebViewController()
    : m_webView(std::make_unique<KitWebView>(KitRect{0.0f, 16.0f, 320.0f, 432.0f})),
      m_closeButton(std::make_unique<KitButton>(kRoundedRectButton, KitRect{0.0f, 448.0f, 320.0f, 32.0f}))
{
    m_webView->backgroundColor = kWhite;
    m_webView->scalesPageToFit = true;
    m_webView->delegate = this;
    m_closeButton->SetTitleForNormalState("Close");
    m_closeButton->backgroundColor = 0;
    m_closeButton->AddTarget(kKitControlEventTouchUpInside, [this](KitButton& sender) { Action(sender); });
}

WebViewController::~WebViewController()
{
    // The delegate goes first, so that the view cannot call a controller that is being destroyed.
    // Both views must leave the window before their owners free them.
    m_webView->delegate = nullptr;
    m_webView->RemoveFromSuperview();
    m_closeButton->RemoveFromSuperview();
}

void WebViewController::Load(const std::string& url)
{
    KitKeyWindow& window = GetKitKeyWindow();
    // The later view lies on top, so the button is added second.
    window.AddSubview(*m_webView);
    window.AddSubview(*m_closeButton);
    window.SetStatusBarHidden(false);
    // Comes last because the load can fail, and call the delegate, before this returns.
    m_webView->LoadRequest(url);
}

void WebViewController::Action(KitButton&)
{
    m_webView->RemoveFromSuperview();
    m_closeButton->RemoveFromSuperview();
    GetKitKeyWindow().SetStatusBarHidden(true);
    SetPlayerPause(0, true);
}

void WebViewController::WebViewDidFailLoad(const std::string& localizedDescription)
{
    const core::string page = BuildWebViewErrorPage(core::string(localizedDescription.c_str()));
    m_webView->LoadHTMLString(std::string(page.c_str(), page.size()), std::string());
}
