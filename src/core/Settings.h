#pragma once
// ini.ini on disk: the eight settings, and the paused flag after them, loaded at the start and
// saved in place.

#include "base/AtomicFile.h"
#include "base/Result.h"
#include "engine/IniFile.h"

#include <string>

namespace core {

/// The settings `iniPath` holds; a missing, unreadable or short file gives the defaults
/// for what it lacks, silently: the next save completes it.
engine::IniFields loadSettings(const std::string& iniPath);

/// Rewrites the eight fields of `iniPath` in place, so the file keeps its length and
/// whatever follows them, written whole; the paused flag after them once a pause happened.
base::Status saveSettings(const std::string& iniPath, const engine::IniFields& fields, base::Durability durability);

}  // namespace core
