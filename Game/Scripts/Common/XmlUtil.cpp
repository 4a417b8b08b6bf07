// Attribute reads through the class library's parses.
#include "Game/Scripts/Common/XmlUtil.h"

#include "StandIns/Kestrom/KestromParse.h"

// Presence decides, not content: an attribute that is there but empty is returned as it is, and
// the fallback is handed back untouched, null included.
KestromString* XmlUtil::GetString(const KestromXmlNode& node, const char* name, KestromString* fallback)
{
    return node.HasAttribute(name) ? node.GetAttribute(name) : fallback;
}

float XmlUtil::GetFloat(const KestromXmlNode& node, const char* name, float fallback)
{
    // One side of the conditional runs, so the parse is never asked about an absent attribute and
    // its exception is not turned into the fallback.
    return node.HasAttribute(name) ? KestromParseSingle(node.GetAttribute(name)) : fallback;
}

int32_t XmlUtil::GetInt(const KestromXmlNode& node, const char* name, int32_t fallback)
{
    return node.HasAttribute(name) ? KestromParseInt32(node.GetAttribute(name)) : fallback;
}

bool XmlUtil::GetBool(const KestromXmlNode& node, const char* name, bool fallback)
{
    return node.HasAttribute(name) ? KestromParseBoolean(node.GetAttribute(name)) : fallback;
}

KestromString* XmlUtil::ToIndentedString(const KestromXmlNode& node, int32_t indentation)
{
    return node.WriteIndented(indentation);
}
