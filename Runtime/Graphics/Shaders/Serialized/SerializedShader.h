#pragma once
// The parsed form of a shader as builds store it: declared material properties with their
// defaults, sub-shaders with their passes, fallback and editor names, and the shaders it depends
// on by name. The run-time shader is built from it.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedRecordTraits.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedTagMap.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

struct SerializedTextureProperty
{
    core::string m_DefaultName;
    int32_t m_TexDim = 1;
    static const char* GetTypeString() { return "SerializedTextureProperty"; }
    template <class V> void Transfer(V& transfer);
};

// One declared material property.
struct SerializedProperty
{
    // Flag bit of a default authored in gamma space.
    static const uint32_t kGammaDefaultFlag = 0x20;

    core::string m_Name;
    core::string m_Description;
    dynamic_array<core::string> m_Attributes = dynamic_array<core::string>(kMemShader);
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SerializedTextureProperty m_DefTexture;
    static const char* GetTypeString() { return "SerializedProperty"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> m_Props = dynamic_array<SerializedProperty>(kMemShader);
    static const char* GetTypeString() { return "SerializedProperties"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedPass
{
    // Program slots; slot 0 is never used, so a slot's number is its bit in m_ProgramMask.
    enum ProgramSlot
    {
        kProgramVertex = 1,
        kProgramFragment,
        kProgramGeometry,
        kProgramHull,
        kProgramDomain,
        kProgramSlotCount
    };
    // m_Type: a pass of its own, one borrowed from another shader, a grab pass.
    enum PassType
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2
    };

    // The names the sub-programs' parameters and keywords refer to by index.
    std::map<core::string, int32_t> m_NameIndices;
    int32_t m_Type = kPassNormal;
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0;
    SerializedProgram m_Programs[kProgramSlotCount];
    bool m_HasInstancingVariant = false;
    core::string m_UseName;
    core::string m_Name;
    core::string m_TextureName;
    SerializedTagMap m_Tags;

    static const char* GetTypeString() { return "SerializedPass"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedSubShader
{
    dynamic_array<SerializedPass> m_Passes = dynamic_array<SerializedPass>(kMemShader);
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    static const char* GetTypeString() { return "SerializedSubShader"; }
    template <class V> void Transfer(V& transfer);
};

// A dependency declared under one name and provided by the shader of the other.
struct SerializedShaderDependency
{
    core::string from;
    core::string to;
    static const char* GetTypeString() { return "SerializedShaderDependency"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedShader
{
    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders = dynamic_array<SerializedSubShader>(kMemShader);
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    dynamic_array<SerializedShaderDependency> m_Dependencies = dynamic_array<SerializedShaderDependency>(kMemShader);
    bool m_DisableNoSubshadersMessage = false;
    static const char* GetTypeString() { return "SerializedShader"; }
    template <class V> void Transfer(V& transfer);
};

SERIALIZED_RECORD_TRAITS(SerializedTextureProperty, 8)
SERIALIZED_RECORD_TRAITS(SerializedProperty, 4 + 4 + 4 + 4 + 4 + 16 + 8)
SERIALIZED_RECORD_TRAITS(SerializedProperties, 4)
SERIALIZED_RECORD_TRAITS(SerializedPass,
                         4 + 4 + SerializeTraits<SerializedShaderState>::kMinStreamSize + 4 + 5 * 4 + 4 + 3 * 4 + 4)
SERIALIZED_RECORD_TRAITS(SerializedSubShader, 12)
SERIALIZED_RECORD_TRAITS(SerializedShaderDependency, 8)
SERIALIZED_RECORD_TRAITS(SerializedShader, 7 * 4)
