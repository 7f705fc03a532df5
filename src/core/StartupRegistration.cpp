/*
 * Copies the start-up command from the machine-wide key into the user's Run key, deletes it from
 * there, and compares the two. Registering reads the command before it opens the Run key, so a
 * failed read leaves the entry as it was. Nothing is kept between calls.
 */
#include "core/StartupRegistration.h"

#include "platform/Registry.h"

namespace core {
namespace {

constexpr std::string_view kValue = "Wallpaper";

using platform::RegKey;
using platform::RegRoot;
using platform::RegStatus;

// Opened for both reading and writing, because the comparison, the registration and the removal
// all share this one helper.
base::Result<RegKey> openRunKey() {
    RegKey key;
    const RegStatus opened = platform::Registry::instance().openKey(RegRoot::CurrentUser, platform::kRunKey,
                                                                    platform::regaccess::ReadWrite, key);
    if (opened != RegStatus::Success)
        return base::fail(std::string("cannot open the log-on entries: ") + platform::toString(opened));
    return key;
}

// A key that will not open and a value that will not read both come back as an empty string.
std::string runEntry() {
    const base::Result<RegKey> key = openRunKey();
    return key.ok() ? key->readString(kValue).value_or("") : std::string();
}

}  // namespace

base::Result<std::string> startupCommand() {
    RegKey key;
    const RegStatus opened = platform::Registry::instance().openKey(RegRoot::LocalMachine, platform::kProgramKey,
                                                                    platform::regaccess::Read, key);
    std::optional<std::string> command;
    if (opened == RegStatus::Success) command = key.readString(kValue);
    // An empty value is refused like a missing one, so a successful result holds at least one
    // character.
    if (!command || command->empty()) return base::fail("the start-up command of the machine settings cannot be read");
    return *command;
}

base::Status registerAtStartup() {
    const base::Result<std::string> command = startupCommand();
    if (!command.ok()) return base::fail("Not registered to start at log-on: " + command.message());
    base::Result<RegKey> key = openRunKey();
    if (!key.ok()) return base::fail("Not registered to start at log-on: " + key.message());
    if (const RegStatus set = key->setValue(kValue, command.value()); set != RegStatus::Success)
        return base::fail(std::string("Not registered to start at log-on: the entry cannot be written (") +
                          platform::toString(set) + ")");
    return {};
}

base::Status unregisterAtStartup() {
    base::Result<RegKey> key = openRunKey();
    if (!key.ok()) return base::fail("The start at log-on was not removed: " + key.message());
    const RegStatus removed = key->deleteValue(kValue);
    // NotFound counts as success, so removing an entry that is already gone reports no error.
    if (removed != RegStatus::Success && removed != RegStatus::NotFound)
        return base::fail(std::string("The start at log-on was not removed (") + platform::toString(removed) + ")");
    return {};
}

bool startupEntryDiffers() {
    const base::Result<std::string> command = startupCommand();
    // When neither the command nor the entry can be read, both sides are empty and the result is
    // false.
    return (command.ok() ? command.value() : std::string()) != runEntry();
}

}  // namespace core
