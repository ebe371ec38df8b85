// zlib's deflate and inflate as a write-only and a read-only stream over another stream,
// moving data in 64 KiB buffers with a progress event per full buffer. A failure of zlib
// raises EZCompressionError or EZDecompressionError with zlib's own text for its result
// ("data error", "stream error", "buffer error" ...); what these streams cannot do raises
// "Invalid ZStream operation!".
#pragma once

#include "platform/core/Stream.h"
#include "platform/rtti/Event.h"

#include <memory>

// Each carries zlib's result code (ZCode) of the call that failed, 0 where zlib never ran.
TALO_ZLIB_EXCEPTION(EZLibError, "zlib error");
class EZCompressionError : public EZLibError {
    TALO_EXCEPTION_CLASS(EZCompressionError, EZLibError)
public:
    using EZLibError::EZLibError;
    EZCompressionError() : EZLibError(String("Compression error")) {}
};
class EZDecompressionError : public EZLibError {
    TALO_EXCEPTION_CLASS(EZDecompressionError, EZLibError)
public:
    using EZLibError::EZLibError;
    EZDecompressionError() : EZLibError(String("Decompression error")) {}
};

// The size of the buffer between zlib and the other stream.
constexpr Integer ZBufferSize = 65536;

class TCustomZStream : public TStream {
public:
    ~TCustomZStream() override;

    // After each full buffer: written to the target while compressing, taken from the
    // source while decompressing.
    TNotifyEvent OnProgress;

protected:
    class TLink;

    explicit TCustomZStream(TStream* Strm);
    void Progress();

    // Stands between the zlib stream and Strm, where it buffers and counts.
    std::unique_ptr<TLink> link_;
};

class TZCompressionStream : public TCustomZStream {
public:
    // Level none, fastest, default and max: zlib levels 0, 1, -1 (its default) and 9.
    TZCompressionStream(TStream* Target, TCompressionLevel Level);
    // Finishes the zlib stream when Finish was not called (a failure is lost then).
    ~TZCompressionStream() override;

    // Deflates without flushing; the target receives whole buffers.
    Integer Write(const void* Buffer, Integer Count) override;
    Integer Read(void* Buffer, Integer Count) override;
    // (0, from current): the bytes taken in so far; nothing else.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    // Ends the zlib stream and writes the rest of the buffer to the target; later
    // writes raise.
    void Finish();

private:
    std::unique_ptr<TCompressionStream> z_;
};

class TZDecompressionStream : public TCustomZStream {
public:
    // Reading starts at the source's present position.
    explicit TZDecompressionStream(TStream* Source);
    ~TZDecompressionStream() override;

    // Inflates until Count bytes came, the source is used up or the zlib stream ended;
    // at its end the source is moved back to the first byte after it.
    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    // (0, from beginning) starts again at the source's first position; forward moves
    // (from current, or from beginning to the present position or beyond) read and
    // discard; (0, from end) reads to the end. Answers the bytes produced so far.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

private:
    // Reads and discards up to Count bytes; answers the new position.
    Int64 Skip(Int64 Count);

    std::unique_ptr<TDecompressionStream> z_;
};
