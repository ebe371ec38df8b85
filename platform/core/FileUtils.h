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
// The drive of a name written for the original platform: "C:" of "C:\x", or
// "\\server\share" of a network name; "" for the names of this platform.
String ExtractFileDrive(const String& fileName);
// Replaces (or adds) the extension; ext carries its '.', an empty one removes it.
String ChangeFileExt(const String& fileName, const String& ext);
String IncludeTrailingPathDelimiter(const String& path);
// Removes one trailing separator (a lone "/" stays).
String ExcludeTrailingPathDelimiter(const String& path);
// destName relative to the folder of baseName: ".." for every folder to go up, then the
// rest of destName, with the separator destName uses. Folder names compare exactly.
// destName stays as it is when the two names share no root (another drive, or one name
// absolute and the other relative).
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

// The absolute name, as ExpandFileName (this platform has no network share names).
String ExpandUNCFileName(const String& fileName);
// The first existing file among name itself and name in each folder of dirList
// (separated by ';'): that folder's name joined to name; "" when there is none.
String FileSearch(const String& name, const String& dirList);

// ---- files by handle ------------------------------------------------------------------------
// The handles are the operating system's descriptors. Failures answer -1 (FileClose
// nothing) and set GetLastError.

// mode: fmOpenRead, fmOpenWrite or fmOpenReadWrite (Stream.h); share modes are ignored.
Integer FileOpen(const String& fileName, Cardinal mode);
// Creates (or empties) the file, open for reading and writing.
Integer FileCreate(const String& fileName);
// Up to count bytes; the number moved (0 at the end).
Integer FileRead(Integer handle, void* buffer, Integer count);
Integer FileWrite(Integer handle, const void* buffer, Integer count);
// origin 0 from the start, 1 from the position, 2 from the end; the new position.
Int64 FileSeek(Integer handle, Int64 offset, Integer origin);
void FileClose(Integer handle);

// File dates travel packed as the framework packs them (local time, two-second steps):
// bits 25..31 the year since 1980, 21..24 month, 16..20 day, 11..15 hour, 5..10 minute,
// 0..4 the second halved.
Integer DateTimeToFileDate(TDateTime dateTime);   // 0 outside 1980 .. 2107
// EConvertError for a value that holds no valid date and time.
TDateTime FileDateToDateTime(Integer fileDate);
// The date of the last change of a file (not a directory); -1 when there is none.
Integer FileAge(const String& fileName);
Integer FileGetDate(Integer handle);
// 0, or the error code.
Integer FileSetDate(Integer handle, Integer age);

// File attributes. A name starting with '.' is hidden; a file whose owner may not write
// it is read-only; the others have no counterpart here.
constexpr Integer faReadOnly = 0x01;
constexpr Integer faHidden = 0x02;
constexpr Integer faSysFile = 0x04;
constexpr Integer faVolumeID = 0x08;
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;
constexpr Integer faAnyFile = 0x3F;
// -1 when the file does not exist.
Integer FileGetAttr(const String& fileName);
// Applies faReadOnly (clearing or giving back the owner's right to write); 0, or the
// error code.
Integer FileSetAttr(const String& fileName, Integer attr);

// ---- searches -------------------------------------------------------------------------------
// One entry of a search, and the search's state (FindHandle; 0 when none is open).
struct TSearchRec {
    Integer Time = 0;          // packed file date
    Int64 Size = 0;
    Integer Attr = 0;
    String Name;               // without the folder
    Integer ExcludeAttr = 0;   // faHidden, faSysFile, faVolumeID, faDirectory not asked for
    Integer FindHandle = 0;
};
// Searches the folder of path for names matching its last part ('*' any characters, '?'
// one, letters in either case; "*.*" matches every name). Entries with an attribute in
// ExcludeAttr are left out; "." and ".." count as directories. 0 with the first entry in
// f, or ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (no search stays open).
Integer FindFirst(const String& path, Integer attr, TSearchRec& f);
// 0 with the next entry, or ERROR_NO_MORE_FILES; ERROR_INVALID_HANDLE without a search.
Integer FindNext(TSearchRec& f);
// Ends the search (nothing when none is open).
void FindClose(TSearchRec& f);

// ---- disks ----------------------------------------------------------------------------------
// Bytes free for the user and in all on a drive: 0 is the current drive, 1 .. 26 the
// drives A .. Z. This platform has one tree of folders, so every drive is the disk that
// holds the current folder. -1 for other numbers or when the disk cannot be asked.
Int64 DiskFree(Byte drive);
Int64 DiskSize(Byte drive);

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
