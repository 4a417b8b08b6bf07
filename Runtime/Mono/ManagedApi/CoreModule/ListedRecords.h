#pragma once
// The image of the one listed class outside the engine's module images: the tile of
// "OrvixEngine.TilemapModule.dll", an empty record like the core module's other listed ones
// (ListedRecords.cpp).
static const char* const kTilemapModuleImage = "OrvixEngine.TilemapModule.dll";
