#pragma once
// Names that built-in shaders had in earlier versions, and their names today.

// The current name of an old built-in shader name (whole, case-sensitive match), or null.
const char* TranslateOldShaderName(const char* name);
