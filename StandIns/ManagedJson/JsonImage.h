#pragma once
// The JSON package's assembly, "Json.dll" (namespace Json): text and binary JSON through class
// records, settings, a serializer, converters and an object token.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kJsonImage = "Json.dll";
static const char* const kJsonNamespace = "Json";

KestromImage* JsonImage();
