#pragma once
// What the scene fuzzer and its seed writer share: a fresh demo bundle in a temporary folder, written
// by the demo data writer in a child process (authoring registers classes and tables that the
// player's own start-up must find empty).
#include <string>

// The bundle folder ("<folder>/Data/level0" is the first scene), or empty after printing why.
std::string WriteFuzzDemoBundle();
