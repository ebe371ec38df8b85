/*
 * Puts deflate and inflate between a caller and another stream by wrapping the platform's
 * TCompressionStream and TDecompressionStream. Those work on a TLink instead of the other stream
 * itself, so the compressed bytes pass through it; it gathers writes and reports full buffers
 * through Progress. Guarded turns zlib failures into the exception types declared here. Compressed
 * output is complete in the target only after Finish, which the destructor also runs.
 */
#include "remotedb/ZLibStreams.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kInvalidOperation = "Invalid ZStream operation!";

// zlib's text for the result code of a failed call; a misuse keeps its own message.
String ZErrorText(const EZlibError& e)
{
    return e.ZCode() != 0 ? String(zError(e.ZCode())) : e.Message();
}

// Runs a call of the zlib stream underneath, raising its failure as E.
template <class E, class F>
auto Guarded(F&& call) -> decltype(call())
{
    // Only EZlibError is converted; any other exception passes through with its own type.
    try {
        return call();
    } catch (const EZlibError& e) {
        throw E(ZErrorText(e), e.ZCode());
    }
}

}  // namespace

// Compressing, written data gathers in a buffer that goes to the stream whenever it is
// full; decompressing, reads are passed on and each full buffer counted. Seeks are the
// stream's own.
class TCustomZStream::TLink : public TStream {
public:
    TLink(TCustomZStream* owner, TStream* strm) : owner_(owner), strm_(strm) {}

    Integer Read(void* buffer, Integer count) override
    {
        const Integer n = strm_->Read(buffer, count);
        // A shorter read, such as the last one, is not reported.
        if (n == ZBufferSize)
            owner_->Progress();
        return n;
    }

    Integer Write(const void* buffer, Integer count) override
    {
        const Byte* p = static_cast<const Byte*>(buffer);
        for (Integer left = count; left > 0;) {
            // Takes no more than the room left: with 60000 bytes held and 10000 to write, 5536
            // fill the buffer and are flushed, and 4464 start the next.
            const Integer n = std::min<Integer>(left, ZBufferSize - Integer(buffer_.size()));
            buffer_.insert(buffer_.end(), p, p + n);
            p += n;
            left -= n;
            if (Integer(buffer_.size()) == ZBufferSize) {
                Flush();
                owner_->Progress();
            }
        }
        return count;
    }

    Int64 Seek(Int64 offset, TSeekOrigin origin) override { return strm_->Seek(offset, origin); }

    // Writes what the buffer holds.
    void Flush()
    {
        // If WriteBuffer throws, the clear below is not reached and the bytes stay held.
        if (!buffer_.empty())
            strm_->WriteBuffer(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    TCustomZStream* owner_;
    TStream* strm_;
    std::vector<Byte> buffer_;
};

TCustomZStream::TCustomZStream(TStream* Strm) : link_(std::make_unique<TLink>(this, Strm)) {}

TCustomZStream::~TCustomZStream() = default;

void TCustomZStream::Progress()
{
    if (OnProgress)
        OnProgress(this);
}

TZCompressionStream::TZCompressionStream(TStream* Target, TCompressionLevel Level) : TCustomZStream(Target)
{
    // z_ keeps using link_, which belongs to the base class and is therefore destroyed after z_.
    z_ = Guarded<EZCompressionError>([&] { return std::make_unique<TCompressionStream>(Level, link_.get()); });
}

TZCompressionStream::~TZCompressionStream()
{
    try {
        Finish();
    } catch (const Exception&) {
        // A destructor cannot report; callers who need to know call Finish first.
    }
}

Integer TZCompressionStream::Write(const void* Buffer, Integer Count)
{
    return Guarded<EZCompressionError>([&] { return z_->Write(Buffer, Count); });
}

Integer TZCompressionStream::Read(void*, Integer) { throw EZCompressionError(kInvalidOperation); }

Int64 TZCompressionStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    if (Offset != 0 || Origin != soCurrent)
        throw EZCompressionError(kInvalidOperation);
    return z_->Seek(0, soCurrent);
}

void TZCompressionStream::Finish()
{
    Guarded<EZCompressionError>([&] { z_->Finish(); });
    // Must follow the zlib finish, which still writes its last output into link_; flushed earlier,
    // the target would lack the end of the data.
    link_->Flush();
}

TZDecompressionStream::TZDecompressionStream(TStream* Source) : TCustomZStream(Source)
{
    z_ = Guarded<EZDecompressionError>([&] { return std::make_unique<TDecompressionStream>(link_.get()); });
}

TZDecompressionStream::~TZDecompressionStream() = default;

Integer TZDecompressionStream::Read(void* Buffer, Integer Count)
{
    return Guarded<EZDecompressionError>([&] { return z_->Read(Buffer, Count); });
}

Integer TZDecompressionStream::Write(const void*, Integer) { throw EZDecompressionError(kInvalidOperation); }

Int64 TZDecompressionStream::Skip(Int64 Count)
{
    Byte scratch[8192];
    while (Count > 0) {
        const Integer n = Read(scratch, Integer(std::min<Int64>(Count, sizeof scratch)));
        // The data ended before Count was used up; the position answered is then short of the one
        // asked for, with no exception.
        if (n == 0)
            break;
        Count -= n;
    }
    return z_->Seek(0, soCurrent);
}

Int64 TZDecompressionStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 here = z_->Seek(0, soCurrent);
    if (Origin == soBeginning && Offset == 0)
        return Guarded<EZDecompressionError>([&] { return z_->Seek(0, soBeginning); });
    if (Origin == soCurrent && Offset >= 0)
        return Skip(Offset);
    // With 100 bytes produced, a seek to 250 skips 150 more, while a seek to 50 reaches the throw
    // below, since going back is possible only to 0.
    if (Origin == soBeginning && Offset >= here)
        return Skip(Offset - here);
    // Skip stops where the data ends, so the largest count means reading everything left.
    if (Origin == soEnd && Offset == 0)
        return Skip(INT64_MAX);
    throw EZDecompressionError(kInvalidOperation);
}
