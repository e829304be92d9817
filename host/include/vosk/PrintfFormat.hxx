#pragma once
// VOSK_PRINTF_FORMAT(formatIndex, firstArgument): lets GCC and clang check the arguments of a printf-style
// function against its format (argument numbers from 1). The host formats with C99's printf
// everywhere, on Windows too (mingw-w64's, whose formats GCC names gnu_printf there); other compilers
// check nothing.

#if defined(__MINGW32__)
#define VOSK_PRINTF_FORMAT(formatIndex, firstArgument)                                                       \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#elif defined(__GNUC__)
#define VOSK_PRINTF_FORMAT(formatIndex, firstArgument)                                                       \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define VOSK_PRINTF_FORMAT(formatIndex, firstArgument)
#endif
