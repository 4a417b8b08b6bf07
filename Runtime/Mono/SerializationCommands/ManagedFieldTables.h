/*
 * Each function fills the caller's table with the commands of one transfer kind; byte-swapped
 * reading has no function of its own here.
 */
#pragma once
// Registration functions of the built-in kinds' command tables.
#include "Runtime/Mono/SerializationCommands/SerializationCommand.h"

void FillBinaryReadCommandTable(SerializationCommandTable& table);
void FillBinaryWriteCommandTable(SerializationCommandTable& table);
void FillTypeTreeCommandTable(SerializationCommandTable& table);
void FillSafeReadCommandTable(SerializationCommandTable& table);
void FillRemapCommandTable(SerializationCommandTable& table);
