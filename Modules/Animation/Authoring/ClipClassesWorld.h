#pragma once
// The classes a clip needs registered where no player registers them (tools, tests, fuzz seeds):
// named objects, motions, clips, animator controllers and the animator (95), whose class curves of
// parameters and generic values name.
struct ObjectTypeInfo;

void RegisterClipAuthoringClasses();
// The animator's class record (the name stays for the callers that named a stand-in before).
const ObjectTypeInfo* GetAnimatorStandInType();
