// One delegate for the process. Status moves from visible to done, cancelled or lost focus once; a
// rotation marks the keyboard as rotating so the system's hide during the turn keeps input active.
#include "Classes/UI/KeyboardDelegate.h"

#include <algorithm>
#include <memory>

#include "Platforms/iPhone/Keyboard/EmojiFilter.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Holds the state of one on-screen keyboard session: its text, selection, status and the area it
// covers. SetKeyboardParams fills in a fresh session, and Show then gives it first-responder
// status and turns text input on. Keyboard frame reports go through PositionInput, which places
// the edit view and refreshes whether it is hidden. Done, cancel and lost focus all end in Hide,
// but m_Active stays set until SystemHideKeyboard copies the responder flag into it. The static
// entry points share this instance and the services table below.
std::unique_ptr<KeyboardDelegate> s_Instance;
KeyboardServices s_Services;

#define ENGINE_HOOK_TABLE KeyboardServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Classes/UI/KeyboardServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

void SetTextInputActive(bool active)
{
    if (s_Services.setTextInputActive != nullptr)
        s_Services.setTextInputActive(active);
}
} // namespace

KeyboardServices& GetKeyboardServices()
{
    return s_Services;
}

KeyboardDelegate::KeyboardDelegate()
{
    m_EditViewFrame = KeyboardRect{0.0, 160.0, 320.0, 40.0};
}

void KeyboardDelegate::Initialize()
{
    // A second call asserts and keeps the existing delegate, so the registered backend pointer
    // stays valid.
    if (s_Instance)
    {
        AssertString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance.reset(new KeyboardDelegate());
    SetKeyboardBackend(s_Instance.get());
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (!s_Instance)
        Initialize();
    return s_Instance.get();
}

void KeyboardDelegate::StartReorientation()
{
    // Without an active keyboard the mark is not set; FinishReorientation clears it in either
    // case.
    if (s_Instance && s_Instance->m_Active)
        s_Instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance)
        s_Instance->m_Rotating = false;
}

void KeyboardDelegate::Destroy()
{
    // Must run before the reset, or the backend would be left pointing at a deleted object. A
    // different backend registered since then is left in place.
    if (GetKeyboardBackend() == s_Instance.get())
        SetKeyboardBackend(nullptr);
    s_Instance.reset();
    // Hooks and view size go back to their defaults, so they must be set again before the next
    // use.
    s_Services = KeyboardServices();
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardShowParam& param)
{
    // Ends the earlier session's input before its text and traits are overwritten.
    if (m_Active)
        Hide();
    m_InitialText = UTF8ToUTF16(param.text != nullptr ? param.text : "");
    m_KeyboardType = param.keyboardType;
    m_Multiline = param.multiline != 0;
    // URL, e-mail and web-search keyboards start lower case; the others capitalise sentences.
    m_Autocapitalization = (m_KeyboardType == 3 || m_KeyboardType == 7 || m_KeyboardType == 10) ? 0 : 2;
    m_Traits = param;
    // The stored copy must not keep pointers to the caller's strings.
    m_Traits.text = nullptr;
    m_Traits.placeholder = nullptr;
    m_Placeholder = !m_Multiline && param.placeholder != nullptr ? param.placeholder : "";
    m_Text = m_InitialText;
    m_SelectionStart = static_cast<int32_t>(m_Text.size());
    m_SelectionLength = 0;
    bool wish = false;
    // The returned change is ignored because the current wish is applied right after, changed or
    // not. This needs m_KeyboardType to be set already.
    TakeKeyboardInputHiddenWishIfChanged(wish);
    ShouldHideInput(KeyboardInputHiddenWish());
    m_Status = kKeyboardVisible;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    // The edit view stays hidden until a keyboard frame arrives and UpdateInputHidden decides.
    m_EditViewHidden = true;
    m_FirstResponder = true;
    SetTextInputActive(true);
}

void KeyboardDelegate::Hide()
{
    m_FirstResponder = false;
    m_EditViewHidden = true;
    SetTextInputActive(false);
}

void KeyboardDelegate::SetText(const char* utf8)
{
    m_Text = UTF8ToUTF16(utf8);
    m_SelectionStart = static_cast<int32_t>(m_Text.size());
    m_SelectionLength = 0;
}

core::string KeyboardDelegate::GetText() const
{
    // A cancelled session reports the text it started with; the edits stay in m_Text.
    const std::string text = UTF16ToUTF8(m_Status == kKeyboardCanceled ? m_InitialText : m_Text);
    return core::string(text.c_str(), text.size());
}

void KeyboardDelegate::GetSelection(int32_t& start, int32_t& length) const
{
    start = m_SelectionStart;
    length = m_SelectionLength;
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    // Number pads, phone pads and the like have no Done key of their own: their input stays visible.
    switch (m_KeyboardType)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 9:
    case 10:
        m_InputHidden = hide;
        break;
    default:
        m_InputHidden = false;
        break;
    }
}

void KeyboardDelegate::UpdateInputHidden()
{
    bool hide = false;
    if (TakeKeyboardInputHiddenWishIfChanged(hide))
        ShouldHideInput(hide);
    m_ReturnKeyType = m_InputHidden ? 9 : 0;
    m_EditViewHidden = m_InputHidden;
}

void KeyboardDelegate::TextInputDone()
{
    // A session that was already cancelled or lost focus keeps that status.
    if (m_Status == kKeyboardVisible)
        m_Status = kKeyboardDone;
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    m_Status = kKeyboardCanceled;
    Hide();
}

void KeyboardDelegate::TextInputLostFocus()
{
    if (m_Status == kKeyboardVisible)
        m_Status = kKeyboardLostFocus;
    Hide();
}

// Positions count UTF-16 units. A replacement containing emoji is refused whole and changes
// nothing.
bool KeyboardDelegate::ShouldChangeText(int32_t location, int32_t length, const std::u16string& replacement)
{
    if (ContainsEmoji(replacement))
        return false;
    const int32_t size = static_cast<int32_t>(m_Text.size());
    location = std::clamp(location, 0, size);
    // Uses the clamped location: in "hello", location 3 and length 9 become length 2, so inserting
    // "p" gives "help" with the caret at 4.
    length = std::clamp(length, 0, size - location);
    m_Text.replace(static_cast<size_t>(location), static_cast<size_t>(length), replacement);
    m_SelectionStart = location + static_cast<int32_t>(replacement.size());
    m_SelectionLength = 0;
    return true;
}

void KeyboardDelegate::InsertText(const char* utf8)
{
    if (!m_Active || !m_FirstResponder)
        return;
    ShouldChangeText(m_SelectionStart, m_SelectionLength, UTF8ToUTF16(utf8));
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect& endFrame)
{
    PositionInput(endFrame, endFrame.x, endFrame.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& endFrame)
{
    m_Active = true;
    // A frame starting at or below the view's bottom edge is off screen, so it counts as a hide.
    if (endFrame.y >= s_Services.mainViewHeight)
        SystemHideKeyboard();
    else
        PositionInput(endFrame, endFrame.x, endFrame.y);
}

void KeyboardDelegate::SystemHideKeyboard()
{
    if (m_Rotating)
        return;
    // After Hide this ends the session; if the field is still first responder, the session stays
    // active.
    m_Active = m_FirstResponder;
    m_EditViewHidden = true;
    m_Area = KeyboardRect();
}

void KeyboardDelegate::PositionInput(const KeyboardRect& rect, double x, double y)
{
    if (m_Multiline)
    {
        const float dpi = s_Services.deviceDPI != nullptr ? s_Services.deviceDPI() : 0.0f;
        const double offset = dpi > 300.0f ? 75.0 : 100.0;
        // The edit view sits directly on top of the keyboard: with y 264 and 326 dpi it starts at
        // 189.
        m_EditViewFrame = KeyboardRect{0.0, y - offset, rect.width, offset};
    }
    else
        m_EditViewFrame = KeyboardRect{0.0, y - 40.0, rect.width, 40.0};
    m_Area = KeyboardRect{x, y, rect.width, rect.height};
    UpdateInputHidden();
}

KeyboardRect KeyboardDelegate::QueryArea() const
{
    // Without a reported keyboard frame nothing covers the screen: the controls are not drawn here.
    if (m_EditViewHidden || (m_Area.width == 0.0 && m_Area.height == 0.0))
        return m_Area;
    // The union of keyboard and edit view: a keyboard at y 264, 216 high, with a 40-high field
    // above it gives y 224 and height 256.
    const double left = std::min(m_Area.x, m_EditViewFrame.x);
    const double top = std::min(m_Area.y, m_EditViewFrame.y);
    const double right = std::max(m_Area.x + m_Area.width, m_EditViewFrame.x + m_EditViewFrame.width);
    const double bottom = std::max(m_Area.y + m_Area.height, m_EditViewFrame.y + m_EditViewFrame.height);
    return KeyboardRect{left, top, right - left, bottom - top};
}
