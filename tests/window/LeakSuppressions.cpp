// The leak checker of sanitizer builds: SDL's D-Bus connection (opened with the window, for the
// screen saver) keeps a buffer that libdbus frees only at its own shutdown. It is the system
// library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
