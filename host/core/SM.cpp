#include "vosk/SM.hxx"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> g_outstanding{0};
}

void* SM_alloc(std::size_t size)
{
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
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    const std::size_t size = needed > 0 ? static_cast<std::size_t>(needed) + 1 : 1;
    auto* text = static_cast<char*>(SM_alloc(size));
    text[0] = '\0';
    if (needed > 0)
        std::vsnprintf(text, size, format, again);
    va_end(again);
    return text;
}

std::size_t SM_ask_outstanding_blocks()
{
    return g_outstanding.load();
}
