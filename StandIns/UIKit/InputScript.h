#pragma once
// The headless screen's input: one event a line, "<seconds> <event> [args]", in time order.
// Events: touch-down, touch-move, touch-up, touch-cancel (id x y), focus-out, focus-in, background,
// foreground, memory-warning, accel (x y z), text ("quoted"), capture (file-name super-size: a
// screenshot of that frame under the persistent data folder), key-down and key-up (a key code, 0 to
// 669, as the engine's input numbers keys), quit. "#" starts a comment line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ScriptEventKind
{
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    FocusOut,
    FocusIn,
    Background,
    Foreground,
    MemoryWarning,
    Accel,
    Text,
    Capture, // text: the file name, values[0]: the super size
    Quit,
    KeyDown, // keyCode: the key pressed or released (the window sends these too)
    KeyUp,
    // From the window only (no script line gives them): the Return and Escape keys, text pasted
    // with Ctrl+V (in text), and a new window size (values[0] by values[1]).
    KeyReturn,
    KeyEscape,
    Paste,
    Resize,
};

struct ScriptEvent
{
    double seconds = 0.0;
    ScriptEventKind kind = ScriptEventKind::Quit;
    int32_t touchId = 0;
    int32_t keyCode = 0;
    float values[3] = {0.0f, 0.0f, 0.0f};
    std::string text;
};

// A script is at most 16 MiB and each line at most 64 KiB; numbers are plain decimals (values within
// float's range) and lines valid UTF-8 without NUL bytes.
const size_t kMaxInputScriptBytes = size_t(16) << 20;
const size_t kMaxInputScriptLineBytes = size_t(64) << 10;
// Key codes run from 0 to kInputScriptKeyCodeCount - 1.
const int32_t kInputScriptKeyCodeCount = 670;

// False with "<name>:<line>: <reason>" in error for the first bad line; nothing is returned then,
// so a run never starts on half a script.
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& events,
                      std::string& error);
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);
