#pragma once
// Typed reads of XML attributes with defaults: an absent attribute gives the default, a malformed
// value raises the class library's FormatException.
#include <cstdint>

#include "StandIns/Kestrom/KestromXml.h"

struct XmlUtil
{
    static KestromString* GetString(const KestromXmlNode& node, const char* name, KestromString* fallback);
    static float GetFloat(const KestromXmlNode& node, const char* name, float fallback);
    static int32_t GetInt(const KestromXmlNode& node, const char* name, int32_t fallback);
    static bool GetBool(const KestromXmlNode& node, const char* name, bool fallback);
    // The node as indented text, for logs and saved snippets.
    static KestromString* ToIndentedString(const KestromXmlNode& node, int32_t indentation);
};
