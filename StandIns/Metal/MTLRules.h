#pragma once
// Breaking one of Metal's usage rules (a region outside a texture, an encoder
// opened while another is open, ...) is reported here: logged as an error and
// counted, so a test fixture can fail on any broken rule.
#include <cstddef>
#include <string>

void MTLReportViolation(const char* format, ...) __attribute__((format(printf, 1, 2)));
size_t MTLGetViolationCount();
std::string MTLGetLastViolation();
void MTLResetViolations();

// Indirect arguments: size bytes at offset inside a buffer of bufferLength bytes
// (0 when there is no buffer), the offset a multiple of 4. False with the rule reported.
bool MTLCheckIndirectArguments(size_t bufferLength, size_t offset, size_t size, const char* call);
