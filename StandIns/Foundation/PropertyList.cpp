// XML property lists parsed with pugixml into a small value tree.
#include "StandIns/Foundation/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Turns the text of an XML property list into a tree of PropertyListValue and looks up dictionary
// entries in it. ParsePropertyList lets pugixml build the document, finds the first element under
// the plist root and hands it to PropertyListParser, which recurses through arrays and
// dictionaries. The tree is built in a local value and moved out on success, so a failed read
// leaves the caller with an empty value and one logged error. Find scans entries in file order: a
// repeated key yields its first value, and a value that is not a dictionary yields null.
const PropertyListValue* PropertyListValue::Find(const char* key) const
{
    if (m_Kind != kDictionary)
        return nullptr;
    for (const auto& entry : m_Entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

// Lives for one ParsePropertyList call and carries the source name used in error messages.
class PropertyListParser
{
public:
    explicit PropertyListParser(const char* sourceName) : m_SourceName(sourceName) {}

    // Fills `out` from one element, choosing by its tag name. The root has depth 0, so depth 64 is
    // still read and 65 is refused. On false, `out` may be partly filled and the reason is already
    // logged, so callers just pass the false on.
    bool Parse(const pugi::xml_node& node, PropertyListValue& out, int depth)
    {
        // Nesting deeper than any real property list is refused rather than recursed into.
        if (depth > 64)
            return Fail("nesting too deep");
        const char* name = node.name();
        if (std::strcmp(name, "string") == 0)
            return SetText(out, PropertyListValue::kString, node);
        if (std::strcmp(name, "date") == 0)
            return SetText(out, PropertyListValue::kDate, node);
        if (std::strcmp(name, "data") == 0)
            return SetText(out, PropertyListValue::kData, node);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0)
        {
            out.m_Kind = PropertyListValue::kBoolean;
            out.m_Integer = name[0] == 't' ? 1 : 0;
            return true;
        }
        if (std::strcmp(name, "integer") == 0)
        {
            const char* text = node.child_value();
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
            // would otherwise be taken for this number's.
            errno = 0;
            const long long value = std::strtoll(text, &end, 10);
            // Rejects empty text, trailing characters as in "12x", and values outside 64 bits:
            // 9223372036854775807 is read, one more is not.
            if (end == text || *end != '\0' || errno == ERANGE)
                return Fail("bad integer");
            out.m_Kind = PropertyListValue::kInteger;
            out.m_Integer = value;
            return true;
        }
        if (std::strcmp(name, "real") == 0)
        {
            const char* text = node.child_value();
            char* end = nullptr;
            const double value = std::strtod(text, &end);
            // The whole text must be a number: "2.5e3" gives 2500, while empty text or "2.5x"
            // fails.
            if (end == text || *end != '\0')
                return Fail("bad real");
            out.m_Kind = PropertyListValue::kReal;
            out.m_Real = value;
            return true;
        }
        if (std::strcmp(name, "array") == 0)
        {
            out.m_Kind = PropertyListValue::kArray;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            {
                // Text and other non-element nodes between the items are skipped and do not become
                // items.
                if (child.type() != pugi::node_element)
                    continue;
                // The item is added first and parsed in place. Recursion grows the new item's own
                // lists, not this one, so the reference from back() stays valid.
                out.m_Items.emplace_back();
                if (!Parse(child, out.m_Items.back(), depth + 1))
                    return false;
            }
            return true;
        }
        if (std::strcmp(name, "dict") == 0)
        {
            out.m_Kind = PropertyListValue::kDictionary;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            {
                if (child.type() != pugi::node_element)
                    continue;
                // Keys and values alternate as siblings, so an element met at this point has to be
                // a key.
                if (std::strcmp(child.name(), "key") != 0)
                    return Fail("dictionary entry without a key");
                pugi::xml_node valueNode = child.next_sibling();
                // Steps over non-element nodes between the key and its value.
                while (valueNode && valueNode.type() != pugi::node_element)
                    valueNode = valueNode.next_sibling();
                if (!valueNode)
                    return Fail("key without a value");
                // Duplicate keys are not refused; both entries are kept in file order.
                out.m_Entries.emplace_back(child.child_value(), PropertyListValue());
                if (!Parse(valueNode, out.m_Entries.back().second, depth + 1))
                    return false;
                // Moves on to the value just read, so that the loop's own step lands on the next
                // key.
                child = valueNode;
            }
            return true;
        }
        return Fail(FormatString("unknown element <%s>", name).c_str());
    }

    // Logs the reason with the source name and returns false, so a failing path can log and leave
    // in one statement.
    bool Fail(const char* reason)
    {
        ErrorString(FormatString("Property list '%s' could not be read: %s", m_SourceName, reason).c_str());
        return false;
    }

private:
    // Keeps the element's text as it stands: dates are not checked and data stays in its base64
    // form. An empty element gives an empty string.
    static bool SetText(PropertyListValue& out, PropertyListValue::Kind kind, const pugi::xml_node& node)
    {
        out.m_Kind = kind;
        out.m_Text = node.child_value();
        return true;
    }

    // Not copied, so the caller's string must outlive the parser.
    const char* m_SourceName;
};

bool ParsePropertyList(const char* text, size_t length, const char* sourceName, PropertyListValue& out)
{
    // Cleared first, so the early returns below do not leave an earlier result in `out`.
    out = PropertyListValue();
    PropertyListParser parser(sourceName);
    pugi::xml_document document;
    // pugixml parses its own copy here, so `text` is left unchanged and needs no terminator, which
    // lets a profile pass a slice of its bytes.
    const pugi::xml_parse_result result = document.load_buffer(text, length);
    if (!result)
        return parser.Fail(result.description());
    const pugi::xml_node plist = document.child("plist");
    if (!plist)
        return parser.Fail("no <plist> element (only the XML form is read)");
    pugi::xml_node root = plist.first_child();
    // The first element is the root value; elements after it are not read.
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root)
        return parser.Fail("empty <plist>");
    PropertyListValue value;
    if (!parser.Parse(root, value, 0))
        return false;
    out = std::move(value);
    return true;
}
