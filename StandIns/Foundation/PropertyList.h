#pragma once
// A parsed XML property list: dictionaries, arrays, strings, numbers, booleans,
// dates and data (dates and data are kept as their text).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PropertyListValue
{
public:
    enum Kind
    {
        kNone,
        kString,
        kInteger,
        kReal,
        kBoolean,
        kDate,
        kData,
        kArray,
        kDictionary,
    };

    PropertyListValue() = default;

    Kind GetKind() const { return m_Kind; }
    bool IsString() const { return m_Kind == kString; }
    const std::string& GetString() const { return m_Text; }
    int64_t GetInteger() const { return m_Integer; }
    double GetReal() const { return m_Real; }
    // False for anything that is not a boolean.
    bool GetBoolean() const { return m_Kind == kBoolean && m_Integer != 0; }

    size_t GetCount() const { return m_Kind == kArray ? m_Items.size() : m_Kind == kDictionary ? m_Entries.size() : 0; }
    const PropertyListValue& GetItem(size_t index) const { return m_Items[index]; }
    // Null when this is no dictionary or the key is absent.
    const PropertyListValue* Find(const char* key) const;

private:
    friend class PropertyListParser;

    Kind m_Kind = kNone;
    std::string m_Text;
    int64_t m_Integer = 0;
    double m_Real = 0.0;
    std::vector<PropertyListValue> m_Items;
    std::vector<std::pair<std::string, PropertyListValue>> m_Entries;
};

// Parses the XML form; the document's root <plist> must hold exactly one value.
// Failure (malformed XML, another format, an unknown element) logs an error that
// names the source and leaves the value empty.
bool ParsePropertyList(const char* text, size_t length, const char* sourceName, PropertyListValue& out);
