#include "imaging/CodecLibrary.h"

#include <dlfcn.h>

namespace imaging {

base::Result<CodecLibrary, Status> CodecLibrary::open(const char* soname, const char* format) {
    // RTLD_LOCAL: the codec's symbols serve it alone. RTLD_NOW: a library that does not match is found
    // out here, not in the middle of a picture.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return fail(Status::Unsupported, std::string(format) + " pictures need " + soname + ", which cannot be loaded" +
                                             (why ? std::string(": ") + why : std::string()));
    }
    return CodecLibrary(handle, soname, format);
}

void* CodecLibrary::lookUp(const char* name) {
    dlerror();  // clears an earlier error, so that a null symbol is told from a missing one
    void* symbol = dlsym(handle_, name);
    if (!symbol && missing_.empty()) missing_ = name;
    return symbol;
}

base::Result<void, Status> CodecLibrary::complete() const {
    if (missing_.empty()) return {};
    return fail(Status::Unsupported, std::string(format_) + " pictures need " + soname_ + " with the function " + missing_ +
                                         ", which this version lacks");
}

}  // namespace imaging
