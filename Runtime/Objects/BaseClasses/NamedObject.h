#pragma once
// Base of the asset classes that carry a user-visible name. The name is an
// interned string: common names cost no copy, others share one heap copy.
#include "Runtime/Core/Names/InternedString.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject)
public:
    const char* GetName() const override { return m_Name.c_str(); }
    // Equal text keeps the current storage; new text is stored under the object's label.
    void SetName(const char* name) override;

    // The serialized form adds "m_Name" (a "string"); a name read from data is
    // interned under the String label. Subclasses transfer this part first.
    DECLARE_OBJECT_SERIALIZE()

    const InternedString& GetInternedName() const { return m_Name; }

protected:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override = default;

private:
    InternedString m_Name;
};

// Registers the class on the process-wide type registry (RegisterAllClasses runs it).
void RegisterNamedObjectClass();
