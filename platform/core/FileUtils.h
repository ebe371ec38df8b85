// File names and the file system. Names are code page 936 text, as everywhere in the
// system; either '\' or '/' separates the parts of a name, and the functions that touch
// the file system map '\' to '/' first, so a relative name written for the original
// platform ("App_Ini\DBINI.Conf") opens here too.
#pragma once

#include "platform/core/Types.h"

// The separator this platform writes.
constexpr Char PathDelim = '/';

// Parts of a file name. A '\' or '/' counts as a separator, never the second byte of a
// double-byte character.
String ExtractFilePath(const String& fileName);   // up to and with the last separator
String ExtractFileDir(const String& fileName);    // the same without the separator
String ExtractFileName(const String& fileName);   // after the last separator
String ExtractFileExt(const String& fileName);    // from the last '.' of the name: ".txt"
// Replaces (or adds) the extension; ext carries its '.', an empty one removes it.
String ChangeFileExt(const String& fileName, const String& ext);
String IncludeTrailingPathDelimiter(const String& path);
// Removes one trailing separator (a lone "/" stays).
String ExcludeTrailingPathDelimiter(const String& path);
// destName relative to the folder of baseName: ".." for every folder to go up, then the
// rest of destName, with the separator destName uses. destName stays as it is when the
// two names share no root (another drive, or a relative name on either side).
String ExtractRelativePath(const String& baseName, const String& destName);
// The absolute name with '/' separators and "." and ".." parts resolved ('' stays '').
String ExpandFileName(const String& fileName);

bool FileExists(const String& fileName);          // an existing file that is no directory
bool DirectoryExists(const String& dirName);
// Creates the directory and every missing parent; false when that fails.
bool ForceDirectories(const String& dirName);
bool CreateDir(const String& dirName);
bool RemoveDir(const String& dirName);            // only an empty directory
bool DeleteFile(const String& fileName);
// Renames or moves; fails when the new name exists already.
bool RenameFile(const String& oldName, const String& newName);
String GetCurrentDir();
bool SetCurrentDir(const String& dirName);

// The directory for temporary files ($TMPDIR, else /tmp), with a trailing separator.
String GetTempPath();
// Builds "<path>/<first 3 chars of prefix><hex number>.TMP". With unique 0 it picks a
// number whose file does not exist yet, creates that file empty and returns the number;
// otherwise it uses the number given and creates nothing. Returns 0 on failure.
Cardinal GetTempFileName(const String& path, const String& prefix, Cardinal unique,
                         String& tempFileName);

namespace plat {
// The name as the operating system wants it: UTF-8 with every '\' turned into '/'.
std::string NativePath(const String& fileName);
// A name the operating system gave (UTF-8) as code page 936 text.
String FromNativePath(const std::string& nativeName);
// The application directory, with a trailing separator: the executable's folder unless
// set otherwise (tests point it at a temporary folder). Relative data sources, the print
// spool and the device journals live below it.
String ApplicationDir();
void SetApplicationDir(const String& dir);
} // namespace plat
