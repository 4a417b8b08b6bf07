// Key names are computed from the code; the reverse map is an ordered map
// filled in ascending code order, so a name that occurs twice (only the empty
// one does) keeps its last code.
#include "Runtime/Player/Input/KeyNames.h"

#include <cstdio>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"

namespace
{
// Translates between key codes and key names. One formatter computes the name of a code from the
// range it lies in; the reverse map is filled by running that formatter over every code, so both
// directions change together. Looking up a name builds the map on first use, while naming a code
// does not need it. Code 0 stands for no key and is the answer for empty and unknown names.
typedef std::map<core::string, int32_t, std::less<core::string>,
                 stl_allocator<std::pair<const core::string, int32_t>, kMemInput>>
    KeyNameMap;

KeyNameMap* s_KeyNameMap = nullptr;

// The single byte of each first string is the key code itself.
const char* const kSpecialNames[][2] = {{"\x08", "backspace"}, {"\x09", "tab"},   {"\x0c", "clear"},
                                        {"\x0d", "return"},    {"\x13", "pause"}, {"\x1b", "escape"},
                                        {"\x20", "space"},     {"\x7f", "delete"}};

// In this table and the next two the position is the code: entry 0 here is 256, then 271 and 300.
// Inserting an entry in the middle would rename all later keys, and the ranges in FormatKeyName
// must match the lengths.
const char* const kKeypadNames[] = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]",
                                    "[8]", "[9]", "[.]", "[/]", "[*]", "[-]", "[+]"};
const char* const kNavigationNames[] = {"enter",  "equals", "up",  "down",    "right",    "left",
                                        "insert", "home",   "end", "page up", "page down"};
const char* const kModifierNames[] = {
    "numlock",      "caps lock", "scroll lock", "right shift", "left shift",  "right ctrl", "left ctrl", "right alt",
    "left alt",     "right cmd", "left cmd",    "left super",  "right super", "alt gr",     "compose",   "help",
    "print screen", "sys req",   "break",       "menu",        "power",       "euro",       "undo"};

// Writes the name of a code into buffer (empty for unnamed codes).
void FormatKeyName(int32_t code, char (&buffer)[32])
{
    // Codes that match no range below keep this empty name.
    buffer[0] = '\0';
    for (const auto& special : kSpecialNames)
        if (code == static_cast<unsigned char>(special[0][0]))
        {
            std::snprintf(buffer, sizeof(buffer), "%s", special[1]);
            return;
        }
    // Capital letters (65 to 90) and 37 are left without a name; letters go by their lowercase
    // codes. In the last range each joystick has 20 buttons: 375 is 25 past 350, so 25 / 20 + 1 =
    // 2 and 25 % 20 = 5 give "joystick 2 button 5".
    if ((code >= 33 && code <= 64 && code != 37) || (code >= 91 && code <= 122))
        std::snprintf(buffer, sizeof(buffer), "%c", static_cast<char>(code));
    else if (code >= 160 && code <= 255)
        std::snprintf(buffer, sizeof(buffer), "world %d", code - 160);
    else if (code >= 256 && code <= 270)
        std::snprintf(buffer, sizeof(buffer), "%s", kKeypadNames[code - 256]);
    else if (code >= 271 && code <= 281)
        std::snprintf(buffer, sizeof(buffer), "%s", kNavigationNames[code - 271]);
    else if (code >= 282 && code <= 296)
        std::snprintf(buffer, sizeof(buffer), "f%d", code - 281);
    else if (code >= 300 && code <= 322)
        std::snprintf(buffer, sizeof(buffer), "%s", kModifierNames[code - 300]);
    else if (code >= kFirstMouseButtonKey && code < kFirstJoystickButtonKey)
        std::snprintf(buffer, sizeof(buffer), "mouse %d", code - kFirstMouseButtonKey);
    else if (code >= kFirstJoystickButtonKey && code < 350)
        std::snprintf(buffer, sizeof(buffer), "joystick button %d", code - kFirstJoystickButtonKey);
    else if (code >= 350 && code < kKeyCodeCount)
        std::snprintf(buffer, sizeof(buffer), "joystick %d button %d", (code - 350) / 20 + 1, (code - 350) % 20);
}
} // namespace

void BuildKeyNameMap()
{
    // Makes repeated calls harmless, as each name lookup comes through here.
    if (s_KeyNameMap != nullptr)
        return;
    s_KeyNameMap = new KeyNameMap();
    char buffer[32];
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        FormatKeyName(code, buffer);
        (*s_KeyNameMap)[core::string(buffer, kMemInput)] = code;
    }
}

void FreeKeyNameMap()
{
    delete s_KeyNameMap;
    // The null lets a later lookup build a new map instead of using the deleted one.
    s_KeyNameMap = nullptr;
}

int32_t KeyNameToCode(const core::string& name)
{
    // The map does hold the empty name, under the last unnamed code, so without this test an
    // unassigned button would turn into that code.
    if (name.size() == 0)
        return 0;
    BuildKeyNameMap();
    KeyNameMap::const_iterator found = s_KeyNameMap->find(name);
    return found != s_KeyNameMap->end() ? found->second : 0;
}

core::string KeyCodeToName(int32_t code)
{
    // An invalid code gives the same empty name as an unnamed one, and KeyNameToCode turns both
    // back into 0.
    if (!IsValidKeyCode(code))
        return core::string();
    char buffer[32];
    FormatKeyName(code, buffer);
    return core::string(buffer);
}
