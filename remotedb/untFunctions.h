// Helpers of the remote database client: the size-prefixed zlib form of memory streams
// (8-byte little-endian uncompressed size, then a level-9 zlib stream), the module path,
// date and time texts, the dotted-quad check, token splitting and the message-and-abort.
#pragma once

#include "platform/core/Types.h"

class TMemoryStream;
class TStrings;

// The largest content DecompressStream accepts; a header that announces more is refused
// before anything is allocated.
constexpr Int64 MaxInflatedBytes = Int64(1) << 30;

// Replaces the stream's content by its compressed form; an empty stream stays empty.
// Position 0 afterwards.
void CompressStream(TMemoryStream* Stream);
// The inverse. Fewer bytes than announced (a header cut short, data that ends early or is
// cut before its end) raise the stream read error EReadError; a header announcing more
// than MaxInflatedBytes, or data that gives more than announced, EZDecompressionError;
// damaged zlib data EZDecompressionError with zlib's text ("data error"). The stream is
// unchanged then.
void DecompressStream(TMemoryStream* Stream);

// The folder (with a trailing separator) the program runs from.
String GetModulePath();
// The current time as "hhnnss" and today as "yyyymmdd".
String GetTimeText();
String GetDateText();
// Four dot-separated decimal parts, each a number 0..255 (leading zeros allowed).
bool IsDottedQuadIP(const String& Text);
inline Integer IfThenInt(bool Flag, Integer A, Integer B) { return Flag ? A : B; }
// An information box with the text and an OK button, then the silent abort.
[[noreturn]] void ShowInfoAndAbort(const String& Text);
// Clears the list and adds the texts between separators; a blank last one is dropped.
void SplitToList(const String& Text, TStrings* List, const String& Separator);
