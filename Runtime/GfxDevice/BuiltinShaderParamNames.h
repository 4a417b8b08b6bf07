#pragma once
// Names of the built-in shader values the device feeds every program, the
// indices programs read them by, and the lookups between the two.
#include <cstdint>

enum
{
    kBuiltinInstanceMatrixCount = 6,
    kBuiltinVectorCount = 114,
    kBuiltinMatrixCount = 22,
    kBuiltinTextureCount = 23,
};

enum BuiltinInstanceMatrix
{
    kBuiltinObjectToWorld = 0,
    kBuiltinWorldToObject,
    kBuiltinInstanceView,
    kBuiltinInstanceInvView,
    kBuiltinInstanceProjection,
    kBuiltinInstanceViewProjection,
};

// Indices of the vectors and matrices the device core itself writes.
enum
{
    kBuiltinVecLightPosition0 = 8,
    kBuiltinVecProjectionParams = 38,
    kBuiltinMatProjection = 0,
    kBuiltinMatView = 1,
    kBuiltinMatInvView = 2,
    kBuiltinMatViewProjection = 3,
};

// Builds the four tables once; later calls do nothing.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

bool FindBuiltinInstanceMatrixParam(const char* name, int* outIndex);
bool FindBuiltinVectorParam(const char* name, int* outIndex);
bool FindBuiltinMatrixParam(const char* name, int* outIndex);
bool FindBuiltinTextureParam(const char* name, int* outIndex);

// 1 unless an array of built-ins starts at that index.
int16_t GetBuiltinVectorArraySize(int index);
int16_t GetBuiltinMatrixArraySize(int index);

// The name in index order, or "<noninit>" out of range.
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTextureParamName(int index);
