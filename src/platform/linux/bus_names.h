#pragma once

// The names, object paths and interfaces of the session-bus services the adapters talk to, each
// spelled once.
namespace quaymark::bus {

inline constexpr char properties[] = "org.freedesktop.DBus.Properties";
inline constexpr char application[] = "org.freedesktop.Application";
// Ours, unless a test names another instance.
inline constexpr char appName[] = "org.quaymark.Quaymark";

namespace portal {
inline constexpr char service[] = "org.freedesktop.portal.Desktop";
inline constexpr char path[] = "/org/freedesktop/portal/desktop";
inline constexpr char settings[] = "org.freedesktop.portal.Settings";
inline constexpr char appearance[] = "org.freedesktop.appearance";
inline constexpr char globalShortcuts[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char request[] = "org.freedesktop.portal.Request";
inline constexpr char session[] = "org.freedesktop.portal.Session";
// %1: the caller's unique name without ":" and with "_" for ".", %2: the handle token.
inline constexpr char requestPath[] = "/org/freedesktop/portal/desktop/request/%1/%2";
} // namespace portal

namespace notifications {
inline constexpr char service[] = "org.freedesktop.Notifications";
inline constexpr char path[] = "/org/freedesktop/Notifications";
inline constexpr char interface[] = "org.freedesktop.Notifications";
} // namespace notifications

namespace file_manager {
inline constexpr char service[] = "org.freedesktop.FileManager1";
inline constexpr char path[] = "/org/freedesktop/FileManager1";
inline constexpr char interface[] = "org.freedesktop.FileManager1";
} // namespace file_manager

namespace kglobalaccel {
inline constexpr char service[] = "org.kde.kglobalaccel";
inline constexpr char path[] = "/kglobalaccel";
inline constexpr char interface[] = "org.kde.KGlobalAccel";
inline constexpr char component[] = "org.kde.kglobalaccel.Component";
} // namespace kglobalaccel

namespace status_notifier {
inline constexpr char watcher[] = "org.kde.StatusNotifierWatcher";
inline constexpr char watcherPath[] = "/StatusNotifierWatcher";
} // namespace status_notifier

} // namespace quaymark::bus
