#pragma once
// The RapidJSON types behind the JSON visitors. Only .cpp files include this:
// callers that walk raw nodes (JSONReadTransfer::GetMember) or move a writer's
// root into another document convert the visitors' opaque JSONNode with AsValue.
#include <rapidjson/document.h>

#include "Runtime/Serialize/JSON/JSONAllocator.h"
#include "Runtime/Serialize/JSON/JSONNode.h"

typedef rapidjson::GenericValue<rapidjson::UTF8<>, JSONAllocator> JSONValue;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JSONAllocator, JSONAllocator> JSONDocument;

static_assert(sizeof(JSONValue) <= sizeof(JSONNodeStorage), "a temporary node must fit its storage");
static_assert(alignof(JSONValue) <= alignof(JSONNodeStorage), "a temporary node must fit its storage");

inline JSONValue* AsValue(JSONNode* node)
{
    return reinterpret_cast<JSONValue*>(node);
}
inline const JSONValue* AsValue(const JSONNode* node)
{
    return reinterpret_cast<const JSONValue*>(node);
}
inline JSONNode* AsNode(JSONValue* value)
{
    return reinterpret_cast<JSONNode*>(value);
}
inline const JSONNode* AsNode(const JSONValue* value)
{
    return reinterpret_cast<const JSONNode*>(value);
}
