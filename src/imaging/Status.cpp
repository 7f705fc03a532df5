/*
 * Words for the imaging status codes: toString gives a fixed sentence for each, and failIn builds
 * a failure whose message also names the image format.
 */
#include "imaging/Status.h"

namespace imaging {

const char* toString(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::CannotOpen: return "the image file cannot be opened";
        case Status::Truncated: return "the image file is cut short";
        case Status::Corrupt: return "the image file is damaged or not of the kind its name says";
        case Status::Unsupported: return "this kind of image is not supported";
        case Status::TooLarge: return "the image is too large";
        case Status::OutOfMemory: return "there is not enough memory for the image";
        case Status::WriteFailed: return "the bitmap cannot be written";
        case Status::Stopped: return "the image was not read to the end";
    }
    // Reached only by a value outside the cases above.
    return "unknown error";
}

base::Failure<Status> failIn(const char* format, Status status) {
    switch (status) {
        case Status::Truncated: return fail(status, std::string("truncated ") + format + " data");
        case Status::CannotOpen: return fail(status, std::string("cannot read the ") + format + " file");
        case Status::OutOfMemory: return fail(status, "not enough memory to decode the image");
        // The remaining codes borrow the general sentence: "PNG" with TooLarge reads "PNG data:
        // the image is too large".
        default: return fail(status, std::string(format) + " data: " + toString(status));
    }
}

}  // namespace imaging
