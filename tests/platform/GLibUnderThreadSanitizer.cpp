// GLib synchronises its own threads (the D-Bus worker, main contexts, the type system) with futexes that
// ThreadSanitizer cannot see, since the libraries are not built for it: what it reports inside them is
// noise. The tool's own code shares nothing with those threads but what GLib hands over.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "race:libglib-2.0.so.0\n"
           "race:libgobject-2.0.so.0\n"
           "race:libgio-2.0.so.0\n"
           "mutex:libglib-2.0.so.0\n"
           "mutex:libgobject-2.0.so.0\n"
           "mutex:libgio-2.0.so.0\n";
}
