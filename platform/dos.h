// Files and directories as the programs name them: DOS-style names (drive letter, backslashes,
// blank padding, any case) resolved case-insensitively on the host file system; directory
// search with DOS wildcards; the devices MOTOR and LPT1 mapped to configurable paths.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
// Host path for a program file name. An existing file or directory is found whatever the case
// of its name; a name that does not exist maps to the path it would be created at (the last
// component as given, upper case kept). Trailing blanks are ignored; "X:" drive prefixes are
// dropped; backslashes become slashes; MOTOR and LPT1 map to DRAFTMILL_MOTOR / DRAFTMILL_LPT1.
// A name with a NUL byte before its trailing blanks and NULs has no path (empty).
std::string host_path(std::string_view name);
bool exists(std::string_view name);
// Extensions belong to the last part of a name (after its last '\', '/' or drive colon): a
// full stop in a folder name is not one. Trailing blanks are ignored and dropped.
bool has_extension(std::string_view name);
// The name with ext (".DGN") behind it when its last part holds no full stop.
std::string with_extension(std::string_view name, std::string_view ext);
// The name with its last part's extension (from that part's last full stop) replaced by ext,
// or ext added when it has none; an empty ext leaves the name without an extension.
std::string replace_extension(std::string_view name, std::string_view ext);
bool is_directory(std::string_view name);

// Whole-file reads and writes. write_file replaces the file only when the new one is complete
// (temporary file beside it, then rename); on failure the old file stays and false comes back.
// Only a regular file is read: a pipe, a device or a folder named as a file is refused,
// found without waiting.
bool read_file(std::string_view name, std::vector<uint8_t>& out);
// The name is a regular file this process may open for reading (found without waiting).
bool readable_file(std::string_view name);
// A target that exists and is write-protected (no write permission for this process, or no
// write bit for anyone) is refused and stays as it is. The temporary file is named
// temp_prefix() + "<process>.<6 characters>.<target name>" beside its target; one left by a save
// whose process has gone is removed by the next save of the same target.
bool write_file(std::string_view name, const std::vector<uint8_t>& data);
std::string temp_prefix();
// Creates the temporary file for a new version of host path p, named as write_file names its
// own (stale ones of the same target removed first), for callers that fill it themselves and
// rename it over p; its descriptor (O_RDWR, mode 0600) or -1, its path in tmp.
int open_temp_beside(const std::string& p, std::string& tmp);
// Removes the temporary files that saves of ended processes left in a folder (the current one
// when blank); called at a program's start for its working folder.
void clear_stale_saves(std::string_view directory);
// The same for the folder that holds the file `name` (the working folder for a bare name).
void clear_stale_saves_beside(std::string_view name);
// The same at a program's start for every folder the programs save into by themselves: the
// working folder, CAMCFG (the NC formats), FONTS (the fonts made from drawings), the folders
// MENU.INI names for drawings (DRAW=) and DXF files (ACAD=) and the folder of the drawing it
// names (DGN=).
void clear_stale_saves_at_start();
// The value of MENU.INI's first line "KEY=value" (the key from column 1, trailing blanks of
// the value dropped); false when the file or such a line is missing.
bool menu_ini_value(std::string_view key, std::string& value);
// The same for a host path, used as it stands.
bool write_host_file(std::string path, const std::vector<uint8_t>& data);
// Text lines with CR LF or LF endings (the ending removed; a final line without an ending counts).
bool read_lines(std::string_view name, std::vector<std::string>& lines);
// Splits bytes into text lines the way read_lines does.
void split_lines(const uint8_t* data, std::size_t n, std::vector<std::string>& lines);
// Writes lines, each ended with CR LF, with the same all-or-nothing rule as write_file.
bool write_lines(std::string_view name, const std::vector<std::string>& lines);
bool remove_file(std::string_view name);
// Takes an advisory lock on an open file, held until the descriptor is closed, so that
// another program (or another run of this one) that asks for the same lock is refused
// instead of sharing the file; false when someone else holds it. Never waits.
bool lock_open_file(int fd);
bool rename_file(std::string_view from, std::string_view to);

struct DirEntry {
  std::string name;  // as the program shows it: upper case, 8.3 where the host name allows
  std::string host;  // the host file name
  bool directory = false;
  int64_t size = 0;
};
// Entries of a directory matching a DOS mask ("*.DGN", "DRW?.*"), case-insensitively.
std::vector<DirEntry> find(std::string_view directory, std::string_view mask, bool with_dirs);
bool dos_match(std::string_view mask, std::string_view name);

// Current directory as a DOS path ("C:\WORK\PARTS") and the current drive number (0 = A).
std::string current_dir();
bool change_dir(std::string_view dir);
int16_t current_drive();
}  // namespace dos
