// Leaks of the libraries we decode with, not ours, that LeakSanitizer is told to pass over in the
// sanitized builds. Each says where the leak is made and why it is not ours to free.
//
// libheif 1.15's dav1d plugin makes a data reference for every AV1 item it is given, but frees it at
// the end only when the item had bytes: an AV1 item without data leaks those 40 bytes. libheif still
// refuses the file, and nothing of ours can reach the reference. libdav1d has no frame pointers,
// so the stack of that allocation ends inside it: the library is what can be named. We never call
// libdav1d ourselves; a decoder of ours left unfreed still shows, through the allocations of libheif
// or libavif that hold it.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdav1d.so\n";
}
