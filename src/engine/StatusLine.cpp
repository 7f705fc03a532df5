/*
 * Builds the sentences that report wallpaper changes, list additions and the countdown. Messages
 * about a file or folder mostly go through line, which joins a head, a path and an optional
 * reason; refusals over the image type take that reason from readable. Each result is a string of
 * its own, so the views passed in need to last only for the call.
 */
#include "engine/StatusLine.h"

#include "engine/ImageFormat.h"

namespace engine::status {
namespace {

// An empty reason leaves the brackets out, so the message then ends at the path.
std::string line(std::string_view head, std::string_view path, std::string_view reason = {}) {
    std::string out(head);
    out += path;
    if (!reason.empty()) {
        out += " (";
        out += reason;
        out += ")";
    }
    return out;
}

constexpr std::string_view kFileNotFound = "File not found";
constexpr std::string_view kUnknownType = "Unknown image type";
// What a refusal of a file adds: the formats the program reads, from their one table.
const std::string& readable() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // good and the sentence is put together once.
    static const std::string sentence = "Trevanic reads " + readableFormats() + " files";
    return sentence;
}

std::string headOf(std::string_view words) { return std::string(words) + " : "; }

}  // namespace

std::string success(std::string_view imagePath) { return line("Wallpaper succesfuly : ", imagePath); }
std::string fileNotFound(std::string_view imagePath) { return line(headOf(kFileNotFound), imagePath); }
std::string unknownType(std::string_view imagePath) { return line(headOf(kUnknownType), imagePath, readable()); }
std::string notConverted(std::string_view imagePath, std::string_view reason) {
    return line("Wallpaper not changed, image not converted : ", imagePath, reason);
}
std::string notShown(std::string_view imagePath, std::string_view reason) {
    return line("Wallpaper not changed, the desktop refused it : ", imagePath, reason);
}

std::string filesSkipped(int count, std::string_view how) {
    const std::string files = std::to_string(count) + " " + std::string(how) + (count == 1 ? " file" : " files");
    // The count stands where a path would: 1 and "dropped" give "Unknown image type : 1 dropped
    // file skipped", then the readable formats in brackets.
    return line(headOf(kUnknownType), files + " skipped", readable());
}

std::string cannotRead(std::string_view path, std::string_view reason) { return line("Cannot read : ", path, reason); }

std::string noPictures(std::string_view folder) { return line("No pictures in : ", folder, readable()); }

std::string unreadableReason(Unreadable why, std::string_view reason) {
    // Only NotDecoded uses the caller's reason. The other two have fixed words, taken from the
    // constants that fileNotFound and unknownType use, so the wordings stay alike.
    switch (why) {
        case Unreadable::NotFound: return std::string(kFileNotFound);
        case Unreadable::UnknownType: return std::string(kUnknownType) + " (" + readable() + ")";
        case Unreadable::NotDecoded: break;
    }
    return std::string(reason);
}

std::string emptyList() { return "No picture to change to: the image list is empty. Insert pictures first"; }
std::string notCounting() { return "The countdown is not running: choose Select Time Interval and press Start"; }
std::string paused(std::string_view remaining) {
    return "Countdown paused with " + std::string(remaining) + " to the next change";
}
std::string resumed(std::string_view remaining) {
    return "Countdown resumed with " + std::string(remaining) + " to the next change";
}
std::string added(int count, int skipped) {
    std::string out = std::to_string(count) + (count == 1 ? " picture" : " pictures") + " added to the image list";
    // Counts 3 and 1 give "3 pictures added to the image list, 1 other file skipped"; with nothing
    // skipped the second half is left out.
    if (skipped > 0) out += ", " + std::to_string(skipped) + (skipped == 1 ? " other file" : " other files") + " skipped";
    return out;
}

}  // namespace engine::status
