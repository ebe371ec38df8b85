// Base64 with the standard alphabet and "=" padding, on the 8-bit bytes of a text (code
// page 936 text is encoded byte by byte), without line breaks. It encodes the connection
// values of the configuration file and the cashiers' stored passwords.
#pragma once

#include "platform/core/Types.h"

// Encodes length bytes of source into dest (room for ((length + 2) / 3) * 4 characters);
// answers the number of characters written.
Integer Base64EncodeBuf(const Byte* source, char* dest, Integer length);
String Base64Encode(const String& text);

// Decodes text in groups of four characters into dest (room for (length / 4) * 3 bytes);
// a trailing part shorter than four characters is ignored and "=" ends a group wherever
// it stands. Answers the number of bytes written, or 0 when the text holds a character
// outside the alphabet and "=" (such a text is no value this system wrote).
Integer Base64DecodeBuf(const char* text, Byte* dest, Integer length);
String Base64Decode(const String& text);
