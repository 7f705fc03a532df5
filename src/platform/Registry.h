#pragma once
// A registry of our own with the semantics the program relies on: two roots; keys
// that are opened, never created by opening; string values set, queried, deleted
// and enumerated by index. The user's values live in a hive file, the log-on
// commands of the Run key in autostart entries, and the machine's values in an
// optional read-only hive file with built-in defaults.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class RegRoot { LocalMachine, CurrentUser };

enum class [[nodiscard]] RegStatus {
    Success,
    NotFound,      ///< no such key or value
    AccessDenied,  ///< the key was not opened for this, or the root is read-only
    MoreData,      ///< the caller's buffer is too small; its size now says how much is needed
    NoMoreItems,   ///< enumeration past the last value
    WriteFailed,   ///< the change could not be stored; nothing changed
};

namespace regaccess {
inline constexpr std::uint32_t QueryValue = 0x0001;
inline constexpr std::uint32_t SetValue = 0x0002;
inline constexpr std::uint32_t CreateSubKey = 0x0004;
inline constexpr std::uint32_t Read = 0x20019;
inline constexpr std::uint32_t Write = 0x20006;
inline constexpr std::uint32_t ReadWrite = 0x2001F;
}  // namespace regaccess

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kDesktopKey = "Control Panel\\desktop";
inline constexpr std::string_view kProgramKey = "Software\\Orvellan\\Trevanic";
inline constexpr std::string_view kProgramSettingsKey = "Software\\Orvellan\\Trevanic\\Settings";
/// The user's folders the file dialogs open in, one value per kind of file.
inline constexpr std::string_view kDialogFoldersKey = "Software\\Orvellan\\Trevanic\\Folders";

class KeyStore;
class Registry;

/// An open key. Closing happens when the object goes away (or on close()).
class RegKey {
public:
    RegKey() = default;
    RegKey(RegKey&&) noexcept = default;
    RegKey& operator=(RegKey&&) noexcept = default;
    ~RegKey();

    bool isOpen() const { return store_ != nullptr; }
    void close();

    /// Copies the value and its terminating NUL into `buffer`; `size` receives the
    /// length including the terminator. On any failure `buffer` is left untouched.
    RegStatus queryValue(std::string_view name, std::span<char> buffer, std::uint32_t& size) const;
    /// The value as a string, when it exists and the key may be read.
    std::optional<std::string> readString(std::string_view name) const;
    /// Stores `data` up to its first NUL (a REG_SZ value's terminator may be included).
    RegStatus setValue(std::string_view name, std::string_view data);
    RegStatus deleteValue(std::string_view name);
    /// The name of the value at `index`, in the key's order.
    RegStatus enumValue(std::uint32_t index, std::string& name) const;

private:
    friend class Registry;
    std::shared_ptr<KeyStore> store_;
    std::uint32_t access_ = 0;
};

class Registry {
public:
    struct Locations {
        std::string userHive;           ///< the user's hive file
        std::string machineHive;        ///< optional; empty or missing means defaults only
        std::string autostartDir;       ///< where the Run key's values live
        std::string defaultProgramDir;  ///< machine default of "Path"
        std::string startupCommand;     ///< machine default of the start-up command
    };

    /// The locations of this user and this executable.
    static Locations defaultLocations();
    /// The program's registry, made with the default locations at first use.
    static Registry& instance();
    /// Drops the program's registry, so that the next instance() takes the locations
    /// from the environment as it is then. For tests that give themselves a HOME of
    /// their own; keys already open keep working on the old one.
    static void resetInstanceForTesting();

    explicit Registry(Locations locations);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RegStatus openKey(RegRoot root, std::string_view subKey, std::uint32_t access, RegKey& out);

    /// When the user hive was damaged at load: where it was put aside and why. Empty otherwise.
    const std::string& damageReport() const;

    struct State;  ///< shared with the open keys

private:
    std::shared_ptr<State> state_;
};

const char* toString(RegStatus status);

}  // namespace platform
