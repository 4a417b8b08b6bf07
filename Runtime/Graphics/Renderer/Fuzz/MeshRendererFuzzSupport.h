// The mesh filter and renderer fuzzer's and seed program's registry: the classes both need, a mesh
// of three sub-meshes that stored references may name, and components made the way loading makes them.
#pragma once

class Mesh;
class MeshFilter;
class MeshRenderer;
class Object;

class MeshRendererFuzzScope
{
public:
    MeshRendererFuzzScope();
    ~MeshRendererFuzzScope();
    MeshRendererFuzzScope(const MeshRendererFuzzScope&) = delete;
    MeshRendererFuzzScope& operator=(const MeshRendererFuzzScope&) = delete;

    MeshFilter* NewFilter();
    MeshRenderer* NewRenderer();
    Mesh& GetMesh() { return *m_Mesh; }
    void Destroy(Object* object);

private:
    Mesh* m_Mesh;
};
