#pragma once
// The values a material saves and scripts edit by name: textures with their tiling, floats and
// colours, each in a map ordered by property ID. Files hold them by name (MaterialTransfer.cpp).
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Texture;

struct OrvixTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "OrvixTexEnv"; }
    template <class V> void Transfer(V& transfer);
};

struct OrvixPropertySheet
{
    template <class T>
    using PropertyMap = std::map<FastPropertyName, T, std::less<FastPropertyName>,
                                 stl_allocator<std::pair<const FastPropertyName, T>, kMemMaterial>>;
    typedef PropertyMap<OrvixTexEnv> TexEnvMap;
    typedef PropertyMap<float> FloatMap;
    typedef PropertyMap<ColorRGBA> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }
    // Adds every entry of the other sheet whose ID this one lacks; present entries keep their values.
    void MergeMissingFrom(const OrvixPropertySheet& other);

    static const char* GetTypeString() { return "OrvixPropertySheet"; }
    template <class V> void Transfer(V& transfer);
};
