/*
 * Sets and reads a desktop's background through GSettings, with a BackgroundSchema row supplying
 * the schema, the keys and the desktop's peculiarities. Both showComposed and apply pick a
 * placement word and end in show, which looks up the schema, builds a list of key changes, checks
 * them all and then writes them as one batch. Reading goes through readString, which yields
 * nothing when the schema or key is absent. GLib aborts the process on an unknown schema or key,
 * so the lookups and key checks must come before any GSettings call that relies on them.
 */
#include "desktop/GSettingsDesktopBackend.h"

#include "desktop/FileUri.h"
#include "desktop/MutterMonitors.h"
#include "desktop/XMonitors.h"
#include "engine/HexColour.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace desktop {

// The values are positional and must follow the field order of BackgroundSchema; several
// neighbours are strings, so the compiler would not notice two of them swapped.
const BackgroundSchema kGnomeBackground = {"GNOME", "org.gnome.desktop.background", "picture-uri", "picture-uri-dark",
                                           true, "picture-options", "none", "primary-color", "spanned", true};
// Cinnamon 5.6 draws every placement on each monitor on its own, "spanned" as the whole picture
// fitted into each and tiles centred on each: no one picture is drawn unchanged on two monitors.
const BackgroundSchema kCinnamonBackground = {"Cinnamon", "org.cinnamon.desktop.background", "picture-uri", nullptr, true,
                                              "picture-options", "none", "primary-color", nullptr, false};
// MATE has no "none" placement: an empty file name shows the plain colour.
const BackgroundSchema kMateBackground = {"MATE", "org.mate.background", "picture-filename", nullptr, false,
                                          "picture-options", nullptr, "primary-color", "spanned", false};

namespace {

// These deleters let unique_ptr drop GLib references on each early return.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// "wallpaper" is the settings' word for tiling. Stretched leaves the switch, so a value outside
// the enumeration also ends as "stretched".
const char* optionFor(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return "centered";
        case engine::Placement::Tiled: return "wallpaper";
        case engine::Placement::Stretched: break;
    }
    return "stretched";
}

struct KeyValue {
    std::string key;
    std::string value;
};

// Without dconf, GLib falls back on a store in memory that nobody else sees: the
// change would look made and never reach the desktop.
bool settingsReachTheDesktop() {
    ::GSettingsBackend* backend = g_settings_backend_get_default();
    // The type name belongs to the object's class, so it is compared before the reference is given
    // up.
    const bool inMemory = std::strcmp(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
    g_object_unref(backend);
    return !inMemory;
}

// Tests one change without writing it. The order matters: the key must exist before its
// description is fetched, and the value must have the key's type before its range can be checked.
base::Status checkKey(GSettingsSchema* schema, GSettings* settings, const KeyValue& kv, const char* schemaId) {
    if (!g_settings_schema_has_key(schema, kv.key.c_str()))
        return base::fail(std::string("The schema ") + schemaId + " has no key " + kv.key);
    // A new variant has a floating reference; sinking it makes it one that the unique_ptr owns and
    // releases.
    std::unique_ptr<GVariant, VariantUnref> value(g_variant_ref_sink(g_variant_new_string(kv.value.c_str())));
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kv.key.c_str());
    const bool inRange = g_variant_is_of_type(value.get(), g_settings_schema_key_get_value_type(key)) &&
                         g_settings_schema_key_range_check(key, value.get());
    g_settings_schema_key_unref(key);
    if (!inRange) return base::fail(std::string("The desktop does not accept ") + kv.value + " for " + schemaId + " " + kv.key);
    if (!g_settings_is_writable(settings, kv.key.c_str()))
        return base::fail(std::string("The desktop setting ") + schemaId + " " + kv.key +
                           " is locked by the administrator");
    return {};
}

// The schema comes back with a reference that the caller must release; both callers put it
// straight into a unique_ptr. TRUE searches the parent sources too, so schemas installed
// system-wide are found behind a user's own.
base::Result<GSettingsSchema*> lookUpSchema(const BackgroundSchema& row) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, row.id, TRUE) : nullptr;
    if (!schema)
        return base::fail(std::string("The settings schema ") + row.id +
                          " is not installed, so this desktop's background cannot be set");
    return schema;
}

// The value of a string key as the desktop's store holds it now, or nothing.
std::optional<std::string> readString(const BackgroundSchema& row, const char* key) {
    const base::Result<GSettingsSchema*> found = lookUpSchema(row);
    if (!found.ok()) return std::nullopt;
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(found.value());
    if (!g_settings_schema_has_key(schema.get(), key)) return std::nullopt;
    std::unique_ptr<GSettings, GObjectUnref> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    // The string is allocated by GLib, so it is copied and then freed with g_free.
    gchar* value = g_settings_get_string(settings.get(), key);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

}  // namespace

base::Result<std::vector<Monitor>> GSettingsDesktopBackend::monitors() {
    // The empty failure is a placeholder that sends desktops without mutter straight to the X
    // query, whose result replaces it.
    base::Result<std::vector<Monitor>> found = schema_.monitorsFromMutter ? readMutterMonitors() : base::fail("");
    if (!found.ok()) found = readXMonitors();
    if (!found.ok() || schema_.spanOption) return found;
    // The largest, which its picture fills exactly; the others show it zoomed to cover them.
    const auto largest = std::max_element(found->begin(), found->end(), [](const Monitor& a, const Monitor& b) {
        // The 64-bit product keeps large sizes from overflowing: 3840x2160 gives 8294400 and beats
        // 2560x1440 with 3686400. Of equal areas the first monitor wins.
        return std::int64_t{a.width} * a.height < std::int64_t{b.width} * b.height;
    });
    return std::vector<Monitor>{*largest};
}

// Gives 0 when the key cannot be read or its text is not a hex colour.
std::uint32_t GSettingsDesktopBackend::backgroundColour() {
    const std::optional<std::string> colour = readString(schema_, schema_.colourKey);
    return colour ? engine::parseHexColour(*colour).value_or(0) : 0;
}

// Uses the first picture alone, so `pictures` must not be empty.
base::Status GSettingsDesktopBackend::showComposed(const std::vector<std::string>& pictures,
                                                   const std::vector<Monitor>& monitors) {
    // One picture across several monitors is drawn unchanged only as a span; on one monitor,
    // stretched keeps it whole on a monitor added later, until the next change.
    if (!schema_.spanOption) return show(pictures.front(), "zoom");
    return show(pictures.front(), monitors.size() > 1 ? schema_.spanOption : "stretched");
}

base::Status GSettingsDesktopBackend::apply(const std::string& picturePath, engine::Placement placement) {
    return show(picturePath, optionFor(placement));
}

std::string GSettingsDesktopBackend::shownInstead(const std::vector<std::string>& pictures) {
    const std::optional<std::string> shown = readString(schema_, schema_.pictureKey);
    if (!shown) return {};
    for (const std::string& picture : pictures)
        if (*shown == (schema_.pictureIsUri ? fileUri(picture) : picture)) return {};
    return shown->empty() ? "no picture" : *shown;
}

base::Status GSettingsDesktopBackend::show(const std::string& picturePath, const char* option) {
    base::Result<GSettingsSchema*> found = lookUpSchema(schema_);
    if (!found.ok()) return found.failure();
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(found.value());
    if (!settingsReachTheDesktop())
        return base::fail("GSettings has no store the desktop reads (dconf is not installed); install dconf-gsettings-backend");

    std::vector<KeyValue> changes;
    if (picturePath.empty()) {
        // Where a blank placement exists, the picture key keeps its old value and just the
        // placement changes; otherwise the picture key is emptied and the placement is left alone.
        if (schema_.blankOption) changes.push_back({schema_.optionsKey, schema_.blankOption});
        else changes.push_back({schema_.pictureKey, ""});
    } else {
        std::string location = picturePath;
        // A URI from fileUri is plain ASCII, but a raw path may hold arbitrary bytes, and a
        // GVariant string must be valid UTF-8.
        if (schema_.pictureIsUri) location = fileUri(picturePath);
        else if (!g_utf8_validate(picturePath.data(), static_cast<gssize>(picturePath.size()), nullptr))
            return base::fail("The picture's path " + picturePath + " is not valid UTF-8, which this desktop cannot store");
        changes.push_back({schema_.pictureKey, location});
        // The installed schema may lack the dark key. Leaving it out here matters because checkKey
        // would otherwise refuse the whole change.
        if (schema_.darkPictureKey && g_settings_schema_has_key(schema.get(), schema_.darkPictureKey))
            changes.push_back({schema_.darkPictureKey, location});
        changes.push_back({schema_.optionsKey, option});
    }

    std::unique_ptr<GSettings, GObjectUnref> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    // Every change is checked before the first is written, so a locked placement key cannot leave
    // a new picture behind with the old placement.
    for (const auto& change : changes)
        if (auto check = checkKey(schema.get(), settings.get(), change, schema_.id); !check.ok()) return check;

    // Delayed mode hands the desktop every key in one change, so it never shows the new
    // picture in the old placement.
    g_settings_delay(settings.get());
    for (const auto& change : changes) {
        // Returning here drops the batch: delayed writes stay local to this object until
        // g_settings_apply.
        if (!g_settings_set_string(settings.get(), change.key.c_str(), change.value.c_str()))
            return base::fail(std::string("The desktop refused ") + schema_.id + " " + change.key);
    }
    g_settings_apply(settings.get());
    // Writes may still be queued after apply; waiting for them lets a short-lived command exit
    // without losing the change.
    g_settings_sync();
    return {};
}

}  // namespace desktop
