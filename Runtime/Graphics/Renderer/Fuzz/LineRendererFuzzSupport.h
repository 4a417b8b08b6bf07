// The line renderer fuzzer's and seed program's registry: the classes both need, and line renderers
// made the way loading makes them.
#pragma once

class LineRenderer;
class Object;

class LineRendererFuzzScope
{
public:
    LineRendererFuzzScope();
    ~LineRendererFuzzScope();
    LineRendererFuzzScope(const LineRendererFuzzScope&) = delete;
    LineRendererFuzzScope& operator=(const LineRendererFuzzScope&) = delete;

    LineRenderer* NewLine();
    void Destroy(Object* object);
};
