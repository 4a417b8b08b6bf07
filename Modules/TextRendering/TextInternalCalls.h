#pragma once
// The internal calls of the managed text API (fonts, text meshes, text generators), registered by
// their managed names when the engine registers its modules.

void RegisterTextInternalCalls();
