#pragma once
// TextAsset (class ID 49): a named block of text or raw bytes from an asset
// file; the bytes need not be UTF-8 and may hold zeros.
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset)
public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void SetScriptString(const core::string& text) { m_Script = text; }
    const core::string& GetScriptString() const { return m_Script; }

protected:
    ~TextAsset() override = default;
    core::string m_Script;
};

void RegisterTextAssetClass();
