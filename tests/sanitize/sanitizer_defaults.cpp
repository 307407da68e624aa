// Run-time options of the sanitizer build, linked into every program of it.
// Options given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still win.

#define LOGGER_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

LOGGER_SANITIZER_HOOK const char* __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
           "detect_stack_use_after_return=1:strict_string_checks=1";
}

// The suppressions name only libraries outside the project (see the file).
LOGGER_SANITIZER_HOOK const char* __lsan_default_options()
{
    return "suppressions=" LSAN_SUPPRESSIONS_FILE ":print_suppressions=0";
}

LOGGER_SANITIZER_HOOK const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
