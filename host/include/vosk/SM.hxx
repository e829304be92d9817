#pragma once
// The host allocator. Memory handed between host and library (text arrays, text copies,
// formatted strings) comes from SM_alloc and goes back with SM_free.

#include "vosk/PrintfFormat.hxx"

#include <cstddef>

void* SM_alloc(std::size_t size);
void SM_free(void* memory);
// printf-style formatting into host memory; free with SM_free.
char* SM_sprintf(const char* format, ...) VOSK_PRINTF_FORMAT(1, 2);
// Blocks allocated with SM_alloc or SM_sprintf and not yet freed (for leak checks in tests).
std::size_t SM_ask_outstanding_blocks();
