#pragma once
// Whether a tray is there to take an icon, asked the way Qt asks when it makes one.

namespace platform {

/// A StatusNotifierItem host runs: the watcher is owned on the session bus and says
/// a host has registered with it.
bool statusNotifierHostPresent();
/// An XEmbed system tray owns the selection _NET_SYSTEM_TRAY_S<screen> of our display.
bool xembedTrayPresent();

}  // namespace platform
