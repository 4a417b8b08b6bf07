#pragma once
// PreloadData (class ID 150): the list of assets a serialized file wants loaded with it; the first
// object of "globalgamemanagers.assets" names what the managers need before the first scene.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData)
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    dynamic_array<PPtr<Object>> m_Assets;

protected:
    ~PreloadData() override;
};

void RegisterPreloadDataClass();
