#pragma once
// The host's environment, temporary directory and plain file calls, and file URLs.

#include "vosk/UString.hxx"

// The value of the environment variable, or an empty text when it is not set. Names and values are
// UTF-8 (on Windows too, whatever the code page).
Vosk::UString ENV_translate_variable(const char* name);

// The directory for temporary files: $TMPDIR when set and not empty, otherwise /tmp; on Windows the
// system's (GetTempPathW: TMP, TEMP, USERPROFILE, else the Windows directory) without its trailing
// separator. Tests point it elsewhere with CFI_set_temporary_directory_override.
Vosk::UString CFI_ask_temporary_directory();
// Replaces the temporary directory for this process; null goes back to the environment's.
void CFI_set_temporary_directory_override(const char* directory);

// The directory separator of this platform's paths ('/' on Windows too, which takes both).
constexpr char CFI_directory_separator = '/';

// A file opened with CFI_open_file; CFI_no_file when there is none.
typedef int CFI_file_t;
constexpr CFI_file_t CFI_no_file = -1;

// Access modes of CFI_open_file.
constexpr int CFI_access_read = 1;
constexpr int CFI_access_write = 2; // create, or replace the old content
constexpr int CFI_access_append = 3;
// Permissions of a created file: CFI_default_permissions is read and write for everyone the user's
// file-creation mask allows.
constexpr int CFI_default_permissions = -1;
// Formats: the bytes go through unchanged either way on this platform.
constexpr int CFI_format_text = 0;
constexpr int CFI_format_binary = 1;

// Deletes the file. 0 on success or when there is no such file; otherwise the system's error number.
// mode is the host's deletion mode; -1 deletes whatever the user may delete.
int CFI_delete_file(const char* path, int mode);
// Opens the file and sets handle. 0 on success; otherwise the system's error number, and handle is
// CFI_no_file.
int CFI_open_file(const char* path, int access, int permissions, int format, CFI_file_t* handle);
// Creates a new file in directory named prefix, six random characters and suffix, readable and
// writable by this user alone, and opens it for writing; sets handle and path. Never opens a file or
// follows a link that is already there (another name is tried). 0 on success; otherwise the system's
// error number, handle is CFI_no_file and path empty.
int CFI_create_unique_file(const char* directory, const char* prefix, const char* suffix, CFI_file_t* handle,
                           Vosk::UString* path);
// Writes count bytes (the host's block write). status is 0 when all were written, else an error number.
void fm1203(CFI_file_t handle, int count, const void* bytes, int* status);
// Closes the file; mode 0 keeps it. 0 on success, otherwise the system's error number.
int CFI_close_file(CFI_file_t handle, int mode);

namespace Vosk::Gateway
{

// The file URL of a directory, without a trailing slash ("file:///opt/zebo"): absolute paths as they
// are, relative ones (the empty path too) against the current directory, '\\' read as a separator, a
// drive letter kept ("file:///C:/zebo"). Every byte outside letters, digits, "-._~" and the separators is
// percent-encoded, so the URL can stand in an HTML attribute and the path cannot add a query, a
// fragment or an authority to it.
UString GenerateUrlPath(const UString& directory);

} // namespace Vosk::Gateway
