#pragma once
// System.Text.RegularExpressions.Regex over std::regex (ECMAScript grammar, the default options):
// the pattern is compiled once, when the object is made, and the compiled form is freed with it.
#include "StandIns/Kestrom/KestromLayout.h"

struct KestromCorlibClasses;
struct KestromImage;

struct KestromRegex
{
    KestromObject object;
    KestromString* pattern;
    // The compiled std::regex, owned; freed by the finaliser.
    void* compiled;
};

KestromClass* KestromRegexClass();
// A null pattern raises ArgumentNullException, one std::regex refuses ArgumentException.
KestromRegex* KestromRegexNew(KestromString* pattern);
// Whether the pattern matches somewhere in the input (UTF-8); null raises ArgumentNullException.
bool KestromRegexIsMatch(KestromRegex* regex, KestromString* input);

void KestromDefineRegexClasses(KestromImage* image, KestromCorlibClasses* corlib);
