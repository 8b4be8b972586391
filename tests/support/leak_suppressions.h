#pragma once

// Included once, by each test program's main. On the sanitizer build, the leak check at exit leaves out
// what fontconfig allocates and never frees when it has no cache of its own to read (a fresh home): the
// library's, not the program's.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
