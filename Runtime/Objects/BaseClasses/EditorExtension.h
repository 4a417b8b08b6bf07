#pragma once
// The common base of game objects, components and named assets; adds nothing
// to Object but its own place in the class tree.
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"

class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension)
protected:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
    ~EditorExtension() override = default;
};

// Registers the class on the process-wide type registry (RegisterAllClasses runs it).
void RegisterEditorExtensionClass();
