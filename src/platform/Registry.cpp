/*
 * Answers registry-style calls from three kinds of storage behind one interface. openKey picks the
 * store by root and path and places it, with the requested access bits, in the caller's key; later
 * calls on that key check the bits and then go to the store. User keys share the registry's State
 * and look their path up in the current hive on each call, machine keys carry a copy made at
 * opening, and Run keys go to the autostart directory. The machine hive is filled in the
 * constructor, before a key can be opened.
 */
#include "platform/Registry.h"

#include "base/Io.h"
#include "base/Paths.h"
#include "platform/Autostart.h"
#include "platform/HiveFile.h"
#include "platform/UserHiveFile.h"

#include <cstring>
#include <mutex>

namespace platform {

namespace paths = base::paths;

// What a RegKey calls once its own access check has passed, so implementations never see the
// access bits. nameAt gives nothing past the last value, which enumValue turns into NoMoreItems.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    virtual std::optional<std::string> get(std::string_view name) = 0;
    virtual RegStatus set(std::string_view name, std::string_view data) = 0;
    virtual RegStatus remove(std::string_view name) = 0;
    virtual std::optional<std::string> nameAt(std::uint32_t index) = 0;
};

namespace {

// Inner backslashes stay. A path of nothing but backslashes becomes empty and so names the root
// itself.
std::string trimSlashes(std::string_view path) {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return std::string(path);
}

// A key exists when it is stored or when a stored key lies below it.
bool hiveHasKey(const Hive& hive, std::string_view path) {
    for (const auto& key : hive.keys) {
        if (sameName(key.path, path)) return true;
        // The length test keeps the index in range, and the backslash test rejects partial names:
        // "Soft" is no parent of "Software\X", whose character 4 is 'w'.
        if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
            sameName(std::string_view(key.path).substr(0, path.size()), path))
            return true;
    }
    return false;
}

// Skips lines that are not strings and takes the first match. A null key gives no value, so
// callers can pass the result of findKey unchecked.
std::optional<std::string> valueIn(const HiveKey* key, std::string_view name) {
    if (!key) return std::nullopt;
    for (const auto& line : key->lines)
        if (line.isString && sameName(line.name, name)) return line.data;
    return std::nullopt;
}

// The keys above the Run key exist on every system, as the Run key itself does.
bool isRunKeyParent(std::string_view sub) {
    // For "Software", kRunKey[8] is a backslash and the first eight characters match. The Run key
    // itself is not shorter than kRunKey and fails here; openKey deals with it earlier.
    return sub.empty() || (sub.size() < kRunKey.size() && kRunKey[sub.size()] == '\\' &&
                           sameName(kRunKey.substr(0, sub.size()), sub));
}

}  // namespace

struct Registry::State {
    // The user hive is built from the member, not from the moved-from parameter, so locations must
    // stay declared before user.
    explicit State(Locations where) : locations(std::move(where)), user(locations.userHive) {}

    Locations locations;
    UserHiveFile user;
    Hive machineHive;

    void loadMachineHive() {
        // The defaults go in before the file is looked at, so each early return below still leaves
        // both values in place.
        putValue(machineHive.addKey(keyPath(kMachineRoot, kProgramSettingsKey)), "Path", locations.defaultProgramDir);
        putValue(machineHive.addKey(keyPath(kMachineRoot, kProgramKey)), "Wallpaper", locations.startupCommand);
        if (locations.machineHive.empty()) return;
        const base::Result<std::string> text = base::readWholeFile(locations.machineHive);
        if (!text.ok()) return;
        const base::Result<Hive> parsed = parseHive(text.value());
        if (!parsed.ok()) return;  // a broken machine file is the packager's to mend; defaults stand
        for (const auto& key : parsed->keys) {
            // Merged key by key, so a file that names one value leaves the defaults of other names
            // standing.
            HiveKey* target = machineHive.findKey(key.path);
            if (!target) target = &machineHive.addKey(key.path);
            for (const auto& line : key.lines)
                if (line.isString) putValue(*target, line.name, line.data);
        }
    }
};

namespace {

// Keeps a path rather than a pointer into the hive, so nothing here has to stay valid across a
// save, and a key not stored yet can still be open.
class UserHiveKey final : public KeyStore {
public:
    UserHiveKey(std::shared_ptr<Registry::State> state, std::string path) : state_(std::move(state)), path_(std::move(path)) {}

    std::optional<std::string> get(std::string_view name) override {
        return valueIn(state_->user.current().findKey(path_), name);
    }
    RegStatus set(std::string_view name, std::string_view data) override {
        // The edit is made on a copy of the whole hive; only save can put it into effect.
        Hive changed = state_->user.current();
        HiveKey* key = changed.findKey(path_);
        if (!key) key = &changed.addKey(path_);  // the key was opened, so it existed; keep it existing
        putValue(*key, name, data);
        return save(changed);
    }
    RegStatus remove(std::string_view name) override {
        Hive changed = state_->user.current();
        HiveKey* key = changed.findKey(path_);
        if (!key) return RegStatus::NotFound;
        for (auto it = key->lines.begin(); it != key->lines.end(); ++it) {
            if (it->isString && sameName(it->name, name)) {
                // Returning at once means the iterator is not used after the erase. The key stays
                // in the hive even when this was its last value.
                key->lines.erase(it);
                return save(changed);
            }
        }
        return RegStatus::NotFound;
    }
    std::optional<std::string> nameAt(std::uint32_t index) override {
        const HiveKey* key = state_->user.current().findKey(path_);
        if (!key) return std::nullopt;
        // The index counts down on string lines only. With lines string, other, string, index 1
        // drops to 0 at the first, ignores the second and returns the third.
        for (const auto& line : key->lines)
            if (line.isString && index-- == 0) return line.name;
        return std::nullopt;
    }

private:
    RegStatus save(const Hive& changed) {
        return state_->user.save(changed).ok() ? RegStatus::Success : RegStatus::WriteFailed;
    }

    std::shared_ptr<Registry::State> state_;
    std::string path_;
};

// Refuses changes whatever access was asked for, so even a key opened with ReadWrite gets
// AccessDenied.
class MachineKey final : public KeyStore {
public:
    explicit MachineKey(HiveKey key) : key_(std::move(key)) {}
    std::optional<std::string> get(std::string_view name) override { return valueIn(&key_, name); }
    RegStatus set(std::string_view, std::string_view) override { return RegStatus::AccessDenied; }
    RegStatus remove(std::string_view) override { return RegStatus::AccessDenied; }
    std::optional<std::string> nameAt(std::uint32_t index) override {
        for (const auto& line : key_.lines)
            if (line.isString && index-- == 0) return line.name;
        return std::nullopt;
    }

private:
    HiveKey key_;
};

class RunKey final : public KeyStore {
public:
    explicit RunKey(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> get(std::string_view name) override { return autostart::read(dir_, name); }
    RegStatus set(std::string_view name, std::string_view data) override {
        return autostart::write(dir_, name, data).ok() ? RegStatus::Success : RegStatus::WriteFailed;
    }
    RegStatus remove(std::string_view name) override {
        // The result is held back because a system entry decides first: removing a name the user
        // has no entry for still succeeds once it is hidden.
        const bool removed = autostart::remove(dir_, name);
        // A packager's entry of the same name would still run: the user's hidden one overrides it.
        if (autostart::systemEntryExists(name))
            return autostart::hide(dir_, name).ok() ? RegStatus::Success : RegStatus::WriteFailed;
        return removed ? RegStatus::Success : RegStatus::NotFound;
    }
    std::optional<std::string> nameAt(std::uint32_t index) override {
        // Listed anew on each call, so an index holds only while the entries stay the same;
        // deleting during an enumeration can shift the names after it.
        const auto all = autostart::names(dir_);
        if (index >= all.size()) return std::nullopt;
        return all[index];
    }

private:
    std::string dir_;
};

}  // namespace

RegKey::~RegKey() = default;

void RegKey::close() {
    store_.reset();
    access_ = 0;
}

RegStatus RegKey::queryValue(std::string_view name, std::span<char> buffer, std::uint32_t& size) const {
    if (!store_) return RegStatus::NotFound;
    // Tested as a single bit: Read (0x20019) contains 0x0001 and passes, Write (0x20006) does not.
    if (!(access_ & regaccess::QueryValue)) return RegStatus::AccessDenied;
    const auto value = store_->get(name);
    if (!value) return RegStatus::NotFound;
    // For "abc" this is 4: a buffer of 3 gets MoreData and size 4, a buffer of 4 gets the text and
    // its NUL. An empty buffer therefore asks for the size alone.
    const std::size_t needed = value->size() + 1;
    if (buffer.size() < needed) {
        size = static_cast<std::uint32_t>(needed);
        return RegStatus::MoreData;
    }
    std::memcpy(buffer.data(), value->data(), value->size());
    buffer[value->size()] = '\0';
    size = static_cast<std::uint32_t>(needed);
    return RegStatus::Success;
}

// A closed key, a missing right and a missing value all give nullopt; queryValue tells them apart.
std::optional<std::string> RegKey::readString(std::string_view name) const {
    if (!store_ || !(access_ & regaccess::QueryValue)) return std::nullopt;
    return store_->get(name);
}

RegStatus RegKey::setValue(std::string_view name, std::string_view data) {
    if (!store_) return RegStatus::NotFound;
    if (!(access_ & regaccess::SetValue)) return RegStatus::AccessDenied;
    // queryValue adds a terminator of its own, so one kept here would be counted twice and "abc"
    // would need 5 bytes.
    if (const std::size_t nul = data.find('\0'); nul != std::string_view::npos) data = data.substr(0, nul);
    return store_->set(name, data);
}

RegStatus RegKey::deleteValue(std::string_view name) {
    if (!store_) return RegStatus::NotFound;
    if (!(access_ & regaccess::SetValue)) return RegStatus::AccessDenied;
    return store_->remove(name);
}

// Callers count up from 0 until NoMoreItems; name changes only on success.
RegStatus RegKey::enumValue(std::uint32_t index, std::string& name) const {
    if (!store_) return RegStatus::NotFound;
    if (!(access_ & regaccess::QueryValue)) return RegStatus::AccessDenied;
    auto found = store_->nameAt(index);
    if (!found) return RegStatus::NoMoreItems;
    name = std::move(*found);
    return RegStatus::Success;
}

Registry::Locations Registry::defaultLocations() {
    // Filled by position, so the order must follow the fields of Locations. The option is appended
    // after quoting and stays an argument of its own.
    return Locations{paths::userHiveFile(), paths::machineHiveFile(), paths::autostartDir(), paths::defaultProgramDir(),
                     autostart::quoteExecArgument(paths::executablePath()) + " -c"};
}

namespace {

std::mutex instanceMutex;
std::unique_ptr<Registry> theInstance;

}  // namespace

// The lock covers making and dropping the instance, not its use: a reference obtained earlier is
// dead after resetInstanceForTesting and must be fetched again.
Registry& Registry::instance() {
    const std::lock_guard lock(instanceMutex);
    if (!theInstance) theInstance = std::make_unique<Registry>(defaultLocations());
    return *theInstance;
}

void Registry::resetInstanceForTesting() {
    const std::lock_guard lock(instanceMutex);
    theInstance.reset();
}

Registry::Registry(Locations locations) : state_(std::make_shared<State>(std::move(locations))) {
    state_->loadMachineHive();
}

Registry::~Registry() = default;

const std::string& Registry::damageReport() const { return state_->user.damageReport(); }

// On NotFound, out keeps whatever key it held. Access is recorded without being judged, so a
// machine key opens for writing and the refusal comes at the write.
RegStatus Registry::openKey(RegRoot root, std::string_view subKey, std::uint32_t access, RegKey& out) {
    const std::string sub = trimSlashes(subKey);
    std::shared_ptr<KeyStore> store;
    if (root == RegRoot::LocalMachine) {
        const std::string path = keyPath(kMachineRoot, sub);
        // A stored key is copied with its values. One that is merely a parent of stored keys, as
        // "Software" is with the defaults alone, opens without values.
        if (const HiveKey* key = state_->machineHive.findKey(path)) store = std::make_shared<MachineKey>(*key);
        else if (hiveHasKey(state_->machineHive, path)) store = std::make_shared<MachineKey>(HiveKey{path, {}});
    } else if (sameName(sub, kRunKey)) {
        // Chosen before the user hive is consulted, so Run values standing in the hive file are
        // not read through this key.
        store = std::make_shared<RunKey>(state_->locations.autostartDir);
    } else {
        const std::string path = keyPath(kUserRoot, sub);
        // The dialogs' folders key exists for every user; it is written at its first value, so a
        // user's file gains nothing until then.
        if (hiveHasKey(state_->user.current(), path) || isRunKeyParent(sub) || sameName(sub, kDialogFoldersKey))
            store = std::make_shared<UserHiveKey>(state_, path);
    }
    if (!store) return RegStatus::NotFound;
    out.store_ = std::move(store);
    out.access_ = access;
    return RegStatus::Success;
}

const char* toString(RegStatus status) {
    switch (status) {
        case RegStatus::Success: return "success";
        case RegStatus::NotFound: return "not found";
        case RegStatus::AccessDenied: return "access denied";
        case RegStatus::MoreData: return "the buffer is too small";
        case RegStatus::NoMoreItems: return "no more items";
        case RegStatus::WriteFailed: return "the change could not be saved";
    }
    // Reached only by a value outside the enumerators. Having no default case lets the compiler
    // warn when a new status lacks its text.
    return "unknown";
}

}  // namespace platform
