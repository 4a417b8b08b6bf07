#pragma once
// The global pass context: the shader properties and keywords every pass sees,
// from graphics start-up to shutdown, and the device's and textures' ways in.
#include <cstdint>

class PassContext;
class GfxGlobalShaderProperties;

// Creating twice keeps the first context; cleaning up without one does nothing.
void InitializeGlobalPassState();
void CleanupGlobalPassState();
// Null outside graphics start-up .. shutdown.
PassContext* GetGlobalPassContext();

// The global keywords become the empty set.
void ClearGlobalShaderKeywords();
// Every global texture property bound to the texture gets texture ID 0 (the
// texture gave its device texture back).
void ClearGlobalTextureID(int32_t textureID);
// What the device writes into the global sheet (input attachments); null without a context.
GfxGlobalShaderProperties* GetGlobalShaderPropertiesForDevice();
