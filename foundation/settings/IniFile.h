#pragma once

#include "foundation/core/AnsiCodec.h"

#include <filesystem>
#include <string>
#include <vector>

namespace drovetta {

// A Windows profile (INI) file read and written with the rules of the platform's profile calls:
//  - section and key names match without regard to case;
//  - a missing file reads as if every key were missing; the first write creates it;
//  - a write changes only the one line it concerns (or appends the key or section); every
//    other line, comment and section is kept as it stands, with the file's own line endings
//    (CR LF for a new file);
//  - values are trimmed of surrounding blanks and of one pair of enclosing quotes on read;
//  - the file name itself is matched without regard to case when the exact spelling does not
//    exist, so "Setting.ini" and "setting.ini" reach one file;
//  - a UTF-8 byte-order mark at the start is read past and kept on write;
//  - a new file is created readable by its owner alone (0600), as it may hold a password; a
//    rewritten file keeps its mode, except that a write of a secret (IsSecretSetting) leaves it
//    readable and writable by its owner alone, group and other bits cleared, in the same
//    replacement.
// Names and values are stored as bytes of the ANSI code page and handed out as UTF-8.
class IniFile {
public:
    // One key to write: `value` under `section`/`key`.
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };

    // GetPrivateProfileString: the value of `key` in `section`, or `defaultValue` when the file,
    // the section or the key is missing; either is cut to `bufferSize` - 1 characters (nothing
    // when `bufferSize` is 0).
    static std::string Read(const std::filesystem::path& file, const std::string& section, const std::string& key,
                            const std::string& defaultValue, size_t bufferSize, const AnsiCodec& codec = AnsiCodec());

    // WritePrivateProfileString: sets `key` in `section` to `value`, creating the key, the
    // section or the file as needed. The file is replaced in one step (written beside it, then
    // renamed), so a failed write leaves the old file whole. A name or value that would break
    // the file's line structure (a line break or NUL anywhere, "=" in a key, "]" in a section,
    // an empty section or key) or that holds a character the code page lacks (it would come
    // back as "?") is refused. Returns false with `error` set on any failure.
    static bool Write(const std::filesystem::path& file, const std::string& section, const std::string& key,
                      const std::string& value, std::string* error = nullptr, const AnsiCodec& codec = AnsiCodec());

    // Writes every entry, in order, in one replacement of the file: all of them or, when any
    // is refused or the write fails, none. The error names the refused section and key, never
    // the value.
    static bool WriteAll(const std::filesystem::path& file, const std::vector<Entry>& entries,
                         std::string* error = nullptr, const AnsiCodec& codec = AnsiCodec());

    // The path a read or write of `file` works on: `file` itself when it exists, otherwise the
    // entry of its folder whose name equals its name without regard to case, otherwise `file`.
    static std::filesystem::path Resolve(const std::filesystem::path& file);
};

} // namespace drovetta
