#pragma once
// The libraries of the newer formats (libheif, libavif, libjxl) are opened the first time a picture
// of theirs is read, not when the process starts. With the codecs they bring in (x265, de265, aom,
// dav1d, rav1e, SVT-AV1, highway, brotli) they cost every process about 7 MB of memory and a good
// part of its start-up, and the window that waits in the tray for weeks may never read such a picture.
//
// Each decoder lists the functions it calls and gets them as a table of pointers:
//
//     #define HEIF_FUNCTIONS(X) X(heif_init) X(heif_context_alloc)
//     struct Heif { HEIF_FUNCTIONS(TREVANIC_CODEC_FUNCTION) };
//     ... loadCodec<Heif>(TREVANIC_HEIF_SONAME, "HEIF", [](CodecLibrary& lib, Heif& api) { HEIF_FUNCTIONS(TREVANIC_CODEC_BIND) });

#include <string>

#include "imaging/Status.h"

namespace imaging {

/// A shared library opened by the name the dynamic loader knows it by. It is never closed: codecs
/// keep threads and registrations for the life of the process.
class CodecLibrary {
public:
    /// Opens `soname`; the failure names the library and the format that needs it.
    static base::Result<CodecLibrary, Status> open(const char* soname, const char* format);

    /// Points `function` at the library's function `name`; a name the library lacks is remembered
    /// for complete().
    template <typename F>
    void bind(F*& function, const char* name) {
        function = reinterpret_cast<F*>(lookUp(name));
    }
    /// The failure when a function could not be found, naming the first one.
    base::Result<void, Status> complete() const;

private:
    CodecLibrary(void* handle, const char* soname, const char* format) : handle_(handle), soname_(soname), format_(format) {}
    void* lookUp(const char* name);

    void* handle_ = nullptr;
    const char* soname_ = "";
    const char* format_ = "";
    std::string missing_;
};

/// Opens the library the first time it is called and fills `Api` through `bindAll(library, api)`;
/// every later call gives the same table, or the same failure. Each table type is loaded from one
/// place only.
template <typename Api, typename BindAll>
const base::Result<const Api*, Status>& loadCodec(const char* soname, const char* format, BindAll bindAll) {
    static const base::Result<const Api*, Status> loaded = [&]() -> base::Result<const Api*, Status> {
        auto library = CodecLibrary::open(soname, format);
        if (!library.ok()) return library.failure();
        static Api api;
        bindAll(library.value(), api);
        if (auto complete = library->complete(); !complete.ok()) return complete.failure();
        return &api;
    }();
    return loaded;
}

}  // namespace imaging

/// A member of a decoder's table: a pointer to the library function of the same name.
#define TREVANIC_CODEC_FUNCTION(name) decltype(&::name) name = nullptr;
/// Binds that member; used inside loadCodec's function, whose parameters are `lib` and `api`.
#define TREVANIC_CODEC_BIND(name) lib.bind(api.name, #name);
