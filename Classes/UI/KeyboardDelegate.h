#pragma once
// The shell's keyboard: one delegate owns a single-line field (in a toolbar) or a multi-line view with
// Done and Cancel, takes the engine's requests and reports text, selection, status and the covered
// area, refusing emoji. A desktop has no on-screen keyboard: text arrives from the window's text input
// (InsertText), Return is Done and Escape is Cancel, nothing is drawn and the covered area stays zero
// until a keyboard frame is reported.
#include <cstdint>
#include <string>

#include "Platforms/iPhone/Keyboard/Keyboard.h"
#include "Runtime/Core/Modules/HookCatalog.h"

struct KeyboardRect
{
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};

// What the delegate needs from the shell; null entries are skipped.
struct KeyboardServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Classes/UI/KeyboardServices.def"
#undef ENGINE_HOOK
    double mainViewHeight = 0.0;
};
KeyboardServices& GetKeyboardServices();

class KeyboardDelegate : public KeyboardBackend
{
public:
    // Creates the instance and installs it as the engine's keyboard; a second call is reported.
    static void Initialize();
    static KeyboardDelegate* Instance();
    static void StartReorientation();
    static void FinishReorientation();
    // Tests: the instance removed.
    static void Destroy();

    // KeyboardBackend
    void SetKeyboardParams(const KeyboardShowParam& param) override;
    void Show() override;
    void Dismiss() override { TextInputLostFocus(); }
    void SetText(const char* utf8) override;
    core::string GetText() const override;
    bool IsActive() const override { return m_Active; }
    int32_t Status() const override { return m_Status; }
    void UpdateInputHidden() override;
    void GetSelection(int32_t& start, int32_t& length) const override;

    void Hide();
    void TextInputDone();
    void TextInputCancel();
    void TextInputLostFocus();
    // The emoji filter: false refuses the replacement as a whole.
    bool ShouldChangeText(int32_t location, int32_t length, const std::u16string& replacement);
    // Typed or pasted text replaces the selection when the filter lets it through.
    void InsertText(const char* utf8);
    void KeyReturn() { TextInputDone(); }
    void KeyEscape() { TextInputCancel(); }

    // Keyboard notifications, the rectangle in the main view's coordinates.
    void KeyboardDidShow(const KeyboardRect& endFrame);
    void KeyboardDidChangeFrame(const KeyboardRect& endFrame);
    void KeyboardWillHide() { SystemHideKeyboard(); }
    void SystemHideKeyboard();
    void PositionInput(const KeyboardRect& rect, double x, double y);

    KeyboardRect QueryArea() const;
    bool InputHidden() const { return m_InputHidden; }
    bool Rotating() const { return m_Rotating; }
    bool EditViewHidden() const { return m_EditViewHidden; }
    // 9 (done) while the input is hidden, else 0.
    int32_t ReturnKeyType() const { return m_ReturnKeyType; }
    int64_t KeyboardType() const { return m_KeyboardType; }
    int64_t AutocapitalizationType() const { return m_Autocapitalization; }
    const KeyboardShowParam& Traits() const { return m_Traits; }
    const std::string& Placeholder() const { return m_Placeholder; }
    KeyboardRect EditViewFrame() const { return m_EditViewFrame; }

private:
    KeyboardDelegate();
    void ShouldHideInput(bool hide);

    std::u16string m_InitialText;
    std::u16string m_Text;
    int32_t m_SelectionStart = 0;
    int32_t m_SelectionLength = 0;
    std::string m_Placeholder;
    KeyboardShowParam m_Traits;
    int64_t m_KeyboardType = 0;
    int64_t m_Autocapitalization = 2;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    int32_t m_Status = kKeyboardVisible;
    bool m_Rotating = false;
    bool m_FirstResponder = false;
    bool m_EditViewHidden = true;
    KeyboardRect m_Area;
    KeyboardRect m_EditViewFrame;
    int32_t m_ReturnKeyType = 0;
};
