#pragma once
// The native sides of the managed OrvixWebRequest, UploadHandler and DownloadHandler classes
// (namespace OrvixEngine.Networking). Each managed object keeps its native object in its first
// field; the calls check it, the request's state, and raise the managed exceptions scripts see.
#include "Runtime/Mono/ScriptingTypes.h"

class OrvixWebRequest;

// The 16 calls under their managed names.
void RegisterWebRequestInternalCalls();

void OrvixWebRequest_InternalCreate(ScriptingObjectPtr self);
void OrvixWebRequest_InternalDestroy(ScriptingObjectPtr self);
ScriptingObjectPtr OrvixWebRequest_InternalBegin(ScriptingObjectPtr self);
void OrvixWebRequest_InternalSetMethod(ScriptingObjectPtr self, int32_t method);
void OrvixWebRequest_InternalSetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr method);
void OrvixWebRequest_InternalSetUrl(ScriptingObjectPtr self, ScriptingStringPtr url);
bool OrvixWebRequest_get_isDone(ScriptingObjectPtr self);
void OrvixWebRequest_InternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name,
                                              ScriptingStringPtr value);
ScriptingObjectPtr OrvixWebRequest_GetUploadHandler(ScriptingObjectPtr self);
void OrvixWebRequest_set_uploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler);
ScriptingObjectPtr OrvixWebRequest_GetDownloadHandler(ScriptingObjectPtr self);
void OrvixWebRequest_set_downloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler);
void UploadHandler_InternalCreateRaw(ScriptingObjectPtr self, ScriptingArrayPtr data);
void UploadHandler_InternalDestroy(ScriptingObjectPtr self);
void DownloadHandler_InternalCreateBuffer(ScriptingObjectPtr self);
void DownloadHandler_InternalDestroy(ScriptingObjectPtr self);

// The native request a managed one holds (null once destroyed).
OrvixWebRequest* GetNativeWebRequest(ScriptingObjectPtr self);
