#pragma once
// Property name IDs for the names a linked program reports. The shader system
// installs its own resolver; until then names are interned here.
typedef int (*ShaderPropertyIDResolverGLES)(const char* name);

int GetShaderPropertyIDGLES(const char* name);
// Null restores the interning table.
void SetShaderPropertyIDResolverGLES(ShaderPropertyIDResolverGLES resolver);
// Forgets the interned names (tests).
void ResetShaderPropertyNamesGLES();
