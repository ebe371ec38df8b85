// Byte-level access to streams and files for the picture classes: the codecs work on
// byte vectors, and these move them in and out of streams, files and filers.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <vector>

class TStream;
class TFiler;

namespace plat {

// The bytes from the stream's position to its end.
std::vector<Byte> ReadStreamRest(TStream* stream);
// Exactly count bytes from the stream's position; EInvalidGraphic when it ends sooner.
std::vector<Byte> ReadStreamBytes(TStream* stream, size_t count);
void WriteStreamBytes(TStream* stream, const std::vector<Byte>& data);
// The whole file; EFOpenError when it cannot be opened.
std::vector<Byte> ReadFileBytes(const String& fileName);
// Writes the file (EFCreateError when it cannot be created).
void WriteFileBytes(const String& fileName, const std::vector<Byte>& data);
// Defines a binary property whose stream content is handed over as bytes.
void DefineBinaryData(TFiler* filer, const String& name,
                      std::function<void(const std::vector<Byte>&)> read,
                      std::function<std::vector<Byte>()> write, bool hasData);

} // namespace plat
