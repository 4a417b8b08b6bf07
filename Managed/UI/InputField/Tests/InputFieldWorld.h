#pragma once
// Tests: the controls' world with what an input field reads of the engine in place: a monospace
// text layout (10 wide, 20 high lines, a new line at each line feed, laid out inside the asked
// extents), a scriptable touch keyboard, a key-event queue, the copy buffer, the platform and the
// operating-system family.
#include <deque>
#include <string>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/Text/Text.h"

namespace UITest
{
using OrvixEngine::UI::InputField;
using OrvixEngine::UI::Text;

// One queued key-down event.
struct QueuedKey
{
    int32_t keyCode;
    int32_t modifiers;
    char16_t character;
};

// The platform keyboard as the managed keyboard sees it.
struct KeyboardStandIn
{
    int32_t opened = 0;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool canGetSelection = false;
    int32_t selectionStart = 0, selectionLength = 0;
    int32_t type = -1;
    bool multiline = false, secure = false, autocorrection = false;
    std::u16string text;
    // Every text the field gave it, in order.
    std::vector<std::u16string> given;
};

struct EngineStandIns
{
    int32_t platform = 8;
    int32_t osFamily = 0;
    int32_t compositionMode = 0;
    std::u16string copyBuffer;
    std::deque<QueuedKey> keys;
    KeyboardStandIn keyboard;
};
EngineStandIns& InputFieldStandIns();

class InputFieldWorld : public ControlsWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A field over a text of the size (a child of the field's object), on a fresh canvas-less
    // object; the text has a font.
    InputField* NewField(const char* name, float width = 35.0f, float height = 20.0f);
    Text* TextOf(InputField* field) { return field->m_TextDisplay; }
    static std::string Utf8(KestromString* text);
    static KestromString* Managed(const char16_t* text);
    // Records every value-changed and end-edit text of the field.
    void Listen(InputField* field);

    std::vector<InputField*> m_Fields;
    std::vector<std::string> m_Changed;
    std::vector<std::string> m_Ended;
};
} // namespace UITest
