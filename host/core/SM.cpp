/*
 * Hands out malloc-based memory blocks and counts those not yet given back, so that a caller can
 * check for leaks. Blocks from SM_alloc and SM_sprintf must be returned through SM_free to keep
 * the count right.
 */
#include "vosk/SM.hxx"

#include "Format.hxx"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
std::atomic<std::size_t> g_outstanding{0};
}

void* SM_alloc(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure here.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    ++g_outstanding;
    return memory;
}

void SM_free(void* memory)
{
    if (!memory)
        return;
    --g_outstanding;
    std::free(memory);
}

char* SM_sprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Vosk::HostCore::VFormat(format, args);
    va_end(args);
    // One extra byte holds the terminating zero.
    auto* copy = static_cast<char*>(SM_alloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::size_t SM_ask_outstanding_blocks()
{
    return g_outstanding.load();
}
