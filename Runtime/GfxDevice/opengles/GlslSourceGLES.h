#pragma once
// Text edits made to GLSL sources before compiling on the GLES device: where
// defines and precision lines go, the driver workarounds, clip distances.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// The end of the leading block of white space, preprocessor lines and comments.
size_t FindGlslInjectionPoint(const core::string& text);
void InsertAdrenoDefine(core::string& text);
// Erases the "#extension" line that names the external-image extension.
void RemoveExternalImageExtensionLine(core::string& text);
// On ES levels a fragment text without a float precision gets one.
void EnsureFragmentPrecision(core::string& text, bool highp);
// The OR of the integers after every "HLSLcc_ClipDistances_".
uint32_t ReadClipDistanceMask(const core::string& text);
// Trims " \n\t" from both ends.
core::string TrimGlsl(const core::string& text);
