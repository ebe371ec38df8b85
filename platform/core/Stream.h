// Byte streams: the abstract TStream and its memory, file, string and handle kinds, and
// the zlib streams (deflate in zlib or gzip framing) the system reads and writes
// compressed data through.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <memory>
#include <vector>

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
// The older names of the seek origins; they are the same values.
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

class TStream : public TObject {
    TALO_CLASS(TStream, TObject)

public:
    // Read and Write move up to count bytes and return how many moved (0 at the end).
    virtual Integer Read(void* buffer, Integer count) = 0;
    virtual Integer Write(const void* buffer, Integer count) = 0;
    // Moves the position and returns the new one.
    virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

    // Exactly count bytes or EReadError / EWriteError; a negative count raises too (it is
    // a size that did not fit where it was carried). Counts beyond Read and Write's
    // reach go through them in parts.
    void ReadBuffer(void* buffer, Int64 count);
    void WriteBuffer(const void* buffer, Int64 count);

    Int64 GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
    virtual Int64 GetSize();
    virtual void SetSize(Int64 newSize);

    // Copies count bytes from source's position; count 0 copies the whole source from
    // its start, a negative count nothing. Returns the number of bytes copied; a short
    // source raises EReadError.
    Int64 CopyFrom(TStream* source, Int64 count);
    Int64 CopyFrom(TStream& source, Int64 count) { return CopyFrom(&source, count); }
};

// A stream over one block of memory that it may or may not own.
class TCustomMemoryStream : public TStream {
    TALO_CLASS(TCustomMemoryStream, TStream)

public:
    Integer Read(void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    Int64 GetSize() override { return size_; }

    void* Memory() const { return memory_; }
    void SaveToStream(TStream* stream);
    void SaveToStream(TStream& stream) { SaveToStream(&stream); }
    // Replaces the file by the stream's content at once (plat::ReplaceFile): a failure
    // raises EFCreateError with the system's reason and leaves the old file as it was.
    void SaveToFile(const String& fileName);

protected:
    void SetPointer(void* ptr, Int64 size);

    Byte* memory_ = nullptr;
    Int64 size_ = 0;
    Int64 position_ = 0;
};

// A growable stream in memory. Writing past the end extends it; the position may be
// set past the end (a later write fills the gap with zeros).
class TMemoryStream : public TCustomMemoryStream {
    TALO_CLASS(TMemoryStream, TCustomMemoryStream)

public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    Integer Write(const void* buffer, Integer count) override;
    void SetSize(Int64 newSize) override;
    void Clear();
    void LoadFromStream(TStream* stream);
    void LoadFromStream(TStream& stream) { LoadFromStream(&stream); }
    void LoadFromFile(const String& fileName);

    Int64 GetCapacity() const { return capacity_; }
    void SetCapacity(Int64 newCapacity);

private:
    Int64 capacity_ = 0;
};

// A stream in memory whose contents are also readable as a String.
class TStringStream : public TMemoryStream {
    TALO_CLASS(TStringStream, TMemoryStream)

public:
    explicit TStringStream(const String& data = String());

    String DataString() const;
    // Reads up to count bytes from the position.
    String ReadString(Integer count);
    // Writes the bytes of s at the position.
    void WriteString(const String& s);
};

// Open modes of TFileStream. Share modes are accepted and ignored.
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;

// A stream over an open POSIX file descriptor, which it does not close.
class THandleStream : public TStream {
    TALO_CLASS(THandleStream, TStream)

public:
    explicit THandleStream(int handle) : handle_(handle) {}

    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    void SetSize(Int64 newSize) override;

    int GetHandle() const { return handle_; }

protected:
    int handle_;
};

// A stream over a named file. The name is CP936 text; '\' separators are accepted.
// Failures raise EFOpenError / EFCreateError with the system's reason.
class TFileStream : public THandleStream {
    TALO_CLASS(TFileStream, THandleStream)

public:
    TFileStream(const String& fileName, Word mode);
    ~TFileStream() override;

    const String& GetFileName() const { return fileName_; }

private:
    String fileName_;
};

namespace plat {
// The whole content of a file; false (errno tells why: ENOENT for a missing file) when
// it cannot be read.
bool ReadWholeFile(const String& fileName, String& data);
// Replaces a file's content at once: the data goes to a temporary file in the same
// folder that is then renamed over the file, so readers see the old or the new content
// and a failure leaves the old file as it was. The new file keeps the old one's
// permissions; a symbolic link is followed, the file it names replaced. Temporaries an
// interrupted replacement of the same file left beside it are removed first. False
// (errno tells why) when it could not be written.
bool ReplaceFile(const String& fileName, const void* data, size_t size);
inline bool ReplaceFile(const String& fileName, const String& data)
{
    return ReplaceFile(fileName, data.data(), data.size());
}
}  // namespace plat

// zlib.
// A scoped enumeration: the colour constants use the names clNone and clDefault too.
enum class TCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

// A zlib failure. ZCode is zlib's result code of the call that failed (negative, or
// Z_NEED_DICT), 0 when the stream was misused and zlib never ran.
class EZlibError : public EStreamError {
    TALO_EXCEPTION_CLASS(EZlibError, EStreamError)
public:
    EZlibError() : EStreamError(String("zlib error")) {}
    explicit EZlibError(String message, int zcode = 0) : EStreamError(std::move(message)), zcode_(zcode) {}
    EZlibError(const String& fmt, std::initializer_list<TVarRec> args) : EStreamError(fmt, args) {}
    int ZCode() const { return zcode_; }

private:
    int zcode_ = 0;
};

#define TALO_ZLIB_EXCEPTION(Name, DefaultMessage)                                \
    class Name : public EZlibError {                                             \
        TALO_EXCEPTION_CLASS(Name, EZlibError)                                   \
    public:                                                                      \
        using EZlibError::EZlibError;                                            \
        Name() : EZlibError(String(DefaultMessage)) {}                           \
    }
TALO_ZLIB_EXCEPTION(ECompressionError, "Compression error");
TALO_ZLIB_EXCEPTION(EDecompressionError, "Decompression error");

namespace plat {
struct ZState;
}

// Writes what is written to it, compressed (zlib format, or gzip when asked), into the
// destination stream. The compressed data is complete once the stream is destroyed or
// Finish was called.
class TCompressionStream : public TStream {
    TALO_CLASS(TCompressionStream, TStream)

public:
    TCompressionStream(TCompressionLevel level, TStream* dest, bool gzip = false);
    ~TCompressionStream() override;

    Integer Read(void* buffer, Integer count) override;   // raises ECompressionError
    Integer Write(const void* buffer, Integer count) override;
    // Only the current position (the count of bytes written) can be asked for.
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    // Flushes the rest of the compressed data; later writes raise.
    void Finish();
    // Percent saved so far: 100 * (1 - compressed / uncompressed).
    Double CompressionRate() const;

private:
    void Deflate(int flush);

    TStream* dest_;
    std::unique_ptr<plat::ZState> z_;
    std::vector<Byte> buffer_;
    Int64 bytesIn_ = 0;
    Int64 bytesOut_ = 0;
    bool finished_ = false;
};

// Reads decompressed data from a source stream that holds zlib or gzip data (the kind
// is recognised from the header). Damaged or cut data raises EDecompressionError.
class TDecompressionStream : public TStream {
    TALO_CLASS(TDecompressionStream, TStream)

public:
    explicit TDecompressionStream(TStream* source);
    ~TDecompressionStream() override;

    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;  // raises EDecompressionError
    // Forward seeks read and discard; seeking to 0 restarts from the source's start.
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;

private:
    void Restart();

    TStream* source_;
    Int64 sourceStart_;
    std::unique_ptr<plat::ZState> z_;
    std::vector<Byte> buffer_;
    Int64 position_ = 0;
    bool ended_ = false;
};

// Compresses the whole of in (from its position) into out at out's position.
void ZCompressStream(TStream* in, TStream* out, TCompressionLevel level = TCompressionLevel::clDefault);
// Decompresses zlib data from in's position into out.
void ZDecompressStream(TStream* in, TStream* out);
// The same with gzip framing; decompression reads every gzip member of in.
void GZipCompressStream(TStream* in, TStream* out, TCompressionLevel level = TCompressionLevel::clDefault);
void GZipDecompressStream(TStream* in, TStream* out);
// Byte-string forms, for data held in memory.
String ZCompressStr(const String& data, TCompressionLevel level = TCompressionLevel::clDefault);
String ZDecompressStr(const String& data);
String GZipDecompressStr(const String& data);
