#pragma once
// A stored pass keeps the names of its sub-programs' parameters and keywords in one table and
// refers to them by index. These turn the indices into names and keyword bits after a pass is
// read, and give every name an index again before it is written.
struct SerializedPass;

// Indices missing from the table leave a parameter's name as it is and set no keyword.
void ResolvePassNameIndices(SerializedPass& pass);
// Numbers the names by first appearance, stage by stage; unnamed parameters get -1.
void RebuildPassNameIndices(SerializedPass& pass);
