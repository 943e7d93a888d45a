// Linked into the tests of a sanitizer build: fontconfig and FreeType keep
// caches for the life of the process, which LeakSanitizer would report as
// leaks of every test that loads a font.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n";
}
