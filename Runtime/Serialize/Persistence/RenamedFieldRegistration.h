#pragma once
// Renamed serialized fields registered for a whole branch of the class tree:
// the safe reader looks renames up by the concrete class's name, so a rename in
// a base class is entered under every class that inherits the field.

// Registers the rename under the class's own name and under every non-abstract
// class derived from it; nothing for an unknown class.
void RegisterRenamedFieldForClassAndDerived(const char* className, const char* oldName, const char* newName);
