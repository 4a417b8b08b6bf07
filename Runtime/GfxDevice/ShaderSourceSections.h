#pragma once
// Splits one shader source into its stage sections ("#ifdef VERTEX" ... "#endif"), and finds the
// vertex inputs a GLSL vertex stage reads.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// The text of every "#ifdef <name>" section, nested #if blocks included; rest
// (optional) receives the text outside those sections.
core::string ExtractIfdefSections(const core::string& source, const char* name, core::string* rest);

// The attribute names by which a GLSL vertex stage reads each vertex channel, in the order a GLSL
// backend binds their locations.
struct GlslVertexInputName
{
    const char* name;
    int channel;
};
extern const GlslVertexInputName kGlslVertexInputNames[18];

// The stage text a GLSL backend compiles for the vertex stage of a program source: the text outside
// the stage sections (VERTEX, FRAGMENT, GEOMETRY, DOMAIN, HULL), then the VERTEX section.
core::string GlslVertexStageText(const core::string& source);
// The channels (one bit each) whose attribute names a vertex stage text uses.
uint32_t FindGlslVertexInputChannels(const core::string& vertexText);
