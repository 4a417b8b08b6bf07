#pragma once
// Request and response headers: name/value pairs in insertion order, looked up ignoring ASCII letter
// case, with the rules for which names and values a script may set and the reader of a response's
// header block.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

struct WebHeader
{
    core::string name;
    core::string value;
};

class HeaderHelper
{
public:
    HeaderHelper();

    const WebHeader* Find(const char* name) const;
    WebHeader* Find(const char* name);
    // Null when no header has the name.
    const char* GetValue(const char* name) const;

    // Appends a new pair; with an existing name, replaces its value or (replace false) adds
    // "," and the value to it.
    void Set(const char* name, const char* value, bool replace);
    // The checks of a script's header (result code 32, 33 or 34), then Set; 0 when set.
    int32_t SetChecked(const char* name, const char* value, bool replace);
    // Removes every pair with the name; false when none had it.
    bool Remove(const char* name);

    // Adds the headers of a response block of "Name: value" lines; a line without ':' is skipped,
    // a repeated name gets both values joined by a comma.
    void ParseHeaderText(const char* text, size_t length);

    size_t GetCount() const { return m_Headers.size(); }
    const WebHeader& GetHeader(size_t index) const { return m_Headers[index]; }
    void Clear() { m_Headers.clear_dealloc(); }

    // The checks alone, for callers that only ask.
    static bool IsValidName(const char* name, size_t length);
    static bool IsValidValue(const char* value, size_t length, bool allowComments);
    static bool IsReservedName(const char* name);

private:
    dynamic_array<WebHeader> m_Headers;
};

// Whether two header names are the same, ignoring ASCII letter case over the whole name.
bool HeaderNamesEqual(const char* a, size_t aLength, const char* b, size_t bLength);
