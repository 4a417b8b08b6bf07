#pragma once
// The player runtime's and scripting's answers for the libraries below them that may not reach them
// directly: the mesh code's play-mode query, the OpenGL ES backend's and device creation's player
// settings and start-up's per-type load and execution order table; the lightmap settings' scenes,
// textures and scene loads; the dynamic fonts' system fonts; the quality settings' start-up level
// and play-mode query.
void InstallPlayerRuntimeSeams();
void UninstallPlayerRuntimeSeams();
