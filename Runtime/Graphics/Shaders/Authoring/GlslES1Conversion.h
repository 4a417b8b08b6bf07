#pragma once
// Turns an authored GLSL ES 3.00 text (with "#ifdef VERTEX" / "#ifdef FRAGMENT" sections) into
// the GLSL ES 1.00 text that OpenGL ES 2 devices compile.
#include "Runtime/Core/Strings/CoreString.h"

// False, with the reason logged as an error, when the text uses something GLSL ES 1.00 cannot
// express (layout qualifiers, several fragment outputs, non-2D samplers, integer vectors, ...).
// Only the constructs the built-in texts use are converted: stage inputs and outputs, texture()
// on 2D samplers and the single fragment output.
bool ConvertGlslES3ToES1(const core::string& source, core::string& converted);
