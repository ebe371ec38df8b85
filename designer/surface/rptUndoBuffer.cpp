#include "designer/surface/rptUndoBuffer.h"

#include "designer/surface/rptPictureNumbers.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// A report that loads a snapshot knows it is reloading (no password prompt, errors as
// one message) until the load ends, however it ends.
class ReloadScope {
public:
    explicit ReloadScope(TrptComponent* Component) : report_(dynamic_cast<TrptReport*>(Component))
    {
        if (report_) report_->Reloading = true;
    }
    ~ReloadScope()
    {
        if (report_) report_->Reloading = false;
    }
    ReloadScope(const ReloadScope&) = delete;
    ReloadScope& operator=(const ReloadScope&) = delete;

private:
    TrptReport* report_;
};

// The length of the common start of a and b, n bytes each.
size_t CommonStart(const Byte* a, const Byte* b, size_t n)
{
    constexpr size_t kRun = 256;
    size_t i = 0;
    while (i + kRun <= n && std::memcmp(a + i, b + i, kRun) == 0) i += kRun;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The length of the common end of the n bytes before a and before b.
size_t CommonEnd(const Byte* a, const Byte* b, size_t n)
{
    constexpr size_t kRun = 256;
    size_t i = 0;
    while (i + kRun <= n && std::memcmp(a - i - kRun, b - i - kRun, kRun) == 0) i += kRun;
    while (i < n && a[-1 - Int64(i)] == b[-1 - Int64(i)]) ++i;
    return i;
}

// Shared bytes next to a change shorter than this are copied with it, so that repeated
// changes at one place do not cut the snapshots into ever more pieces.
constexpr Int64 kSmallPiece = 4096;
// A snapshot that would have more pieces than this is kept whole.
constexpr size_t kMostPieces = 64;

} // namespace

namespace {

// The bytes a snapshot block holds (a stream's size is read through a non-const call that
// changes nothing).
Int64 BlockBytes(const TMemoryStream& Block)
{
    return const_cast<TMemoryStream&>(Block).GetSize();
}

} // namespace

// A snapshot's bytes: pieces of blocks, each block shared by all the snapshots that hold
// some of its bytes.
class TrptUndoBuffer::Snapshot {
public:
    struct Piece {
        std::shared_ptr<const TMemoryStream> block;
        Int64 offset;
        Int64 length;
        const Byte* Data() const { return static_cast<const Byte*>(block->Memory()) + offset; }
    };
    class Reader;

    void Add(const std::shared_ptr<const TMemoryStream>& Block, Int64 Offset, Int64 Length)
    {
        if (Length <= 0) return;
        pieces.push_back({Block, Offset, Length});
        size += Length;
    }
    // Adds this snapshot's bytes From..From+Count to To.
    void CopyPieces(Int64 From, Int64 Count, Snapshot& To) const
    {
        Int64 start = 0;
        for (const Piece& piece : pieces) {
            const Int64 first = std::max(From, start);
            const Int64 last = std::min(From + Count, start + piece.length);
            if (first < last) To.Add(piece.block, piece.offset + first - start, last - first);
            start += piece.length;
        }
    }
    // How many bytes Data (Size of them) begins with as this snapshot does.
    Int64 CommonPrefix(const Byte* Data, Int64 Size) const
    {
        Int64 done = 0;
        for (const Piece& piece : pieces) {
            const Int64 n = std::min(piece.length, Size - done);
            const Int64 same = Int64(CommonStart(Data + done, piece.Data(), size_t(n)));
            done += same;
            if (same < piece.length) break;
        }
        return done;
    }
    // How many bytes, up to Limit, Data (Size of them) ends with as this snapshot does.
    Int64 CommonSuffix(const Byte* Data, Int64 Size, Int64 Limit) const
    {
        Int64 done = 0;
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            const Int64 n = std::min(piece->length, Limit - done);
            const Int64 same = Int64(CommonEnd(Data + Size - done, piece->Data() + piece->length, size_t(n)));
            done += same;
            if (same < piece->length) break;
        }
        return done;
    }
    // The start and the end of the piece that holds byte At.
    std::pair<Int64, Int64> PieceAround(Int64 At) const
    {
        Int64 start = 0;
        for (const Piece& piece : pieces) {
            if (At < start + piece.length) return {start, start + piece.length};
            start += piece.length;
        }
        return {start, start};
    }

    std::vector<Piece> pieces;
    Int64 size = 0;
};

// Reads a snapshot's bytes in order, piece after piece.
class TrptUndoBuffer::Snapshot::Reader final : public TStream {
public:
    explicit Reader(const Snapshot& From) : from_(From) {}

    Integer Read(void* Buffer, Integer Count) override
    {
        auto* out = static_cast<Byte*>(Buffer);
        Integer done = 0;
        while (done < Count && position_ < from_.size) {
            if (position_ < pieceStart_) piece_ = 0, pieceStart_ = 0;
            while (position_ >= pieceStart_ + from_.pieces[piece_].length)
                pieceStart_ += from_.pieces[piece_++].length;
            const Piece& piece = from_.pieces[piece_];
            const Int64 n = std::min<Int64>(Count - done, pieceStart_ + piece.length - position_);
            std::memcpy(out + done, piece.Data() + (position_ - pieceStart_), size_t(n));
            done += Integer(n);
            position_ += n;
        }
        return done;
    }
    Integer Write(const void*, Integer) override { throw EStreamError("A snapshot of the history cannot be written to"); }
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override
    {
        const Int64 to = (Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : from_.size) + Offset;
        if (to < 0) throw EStreamError("Seek before the start of the stream");
        position_ = to;
        return position_;
    }
    Int64 GetSize() override { return from_.size; }

private:
    const Snapshot& from_;
    Int64 position_ = 0;
    size_t piece_ = 0;        // the piece that holds the position, when it is at or after pieceStart_
    Int64 pieceStart_ = 0;
};

TrptUndoBuffer::TrptUndoBuffer() = default;

TrptUndoBuffer::~TrptUndoBuffer() = default;

std::unique_ptr<TMemoryStream> TrptUndoBuffer::NewSnapshotStream() const
{
    auto stream = std::make_unique<TMemoryStream>();
    const Snapshot* newest = !undo_.empty() ? undo_.back().get() : !redo_.empty() ? redo_.back().get() : nullptr;
    if (newest)
        stream->SetCapacity(newest->size + newest->size / 16);
    return stream;
}

void TrptUndoBuffer::ReuseSavedBytes(TrptComponent* Component, std::unique_ptr<TMemoryStream> Bytes)
{
    saved_.reset();
    savedComponent_ = nullptr;
    if (!rptPicturesBelow(Component).empty()) return;
    saved_ = std::move(Bytes);
    savedComponent_ = Component;
}

void TrptUndoBuffer::Add(Stack& To, TrptComponent* Component)
{
    std::unique_ptr<TMemoryStream> saved = std::move(saved_);
    const bool reuse = saved && &To == &undo_ && savedComponent_ == Component;
    savedComponent_ = nullptr;
    if (reuse) {
        Push(To, saved);
        return;
    }
    // Written where the last snapshot was: its memory is in use already, where a new block
    // would be fresh pages to fault in.
    if (scratch_)
        scratch_->SetSize(0);
    else
        scratch_ = NewSnapshotStream();
    // A graphic put in or changed since the cache last saw it gets its number first.
    if (PictureCache)
        for (TrptPictureView* picture : rptPicturesBelow(Component)) PictureCache->NumberPicture(picture);
    {
        TrptPictureNumbersScope numbered;
        Component->SaveToStream(scratch_.get(), true, false);
    }
    Push(To, scratch_);
}

void TrptUndoBuffer::Push(Stack& To, std::unique_ptr<TMemoryStream>& Bytes)
{
    const auto* data = static_cast<const Byte*>(Bytes->Memory());
    const Int64 size = Bytes->GetSize();
    auto snapshot = std::make_shared<Snapshot>();
    Int64 prefix = 0;
    Int64 suffix = 0;
    if (newest_ && newest_->pieces.size() < kMostPieces) {
        prefix = newest_->CommonPrefix(data, size);
        suffix = newest_->CommonSuffix(data, size, std::min(size, newest_->size) - prefix);
        // Small shared pieces beside the change are copied with it.
        for (;;) {
            const auto [start, end] = newest_->PieceAround(prefix - 1);
            if (prefix == 0 || prefix - start >= kSmallPiece) break;
            prefix = start;
        }
        for (;;) {
            const Int64 from = newest_->size - suffix;
            const auto [start, end] = newest_->PieceAround(from);
            if (suffix == 0 || end - from >= kSmallPiece) break;
            suffix -= end - from;
        }
    }
    const Int64 changed = size - prefix - suffix;
    if (changed * 2 >= size) {
        // Mostly new: the bytes are kept whole, without the room a larger report needed.
        if (Bytes->GetCapacity() > size + size / 8)
            Bytes->SetCapacity(size);
        snapshot->Add(std::shared_ptr<const TMemoryStream>(std::move(Bytes)), 0, size);
    } else {
        newest_->CopyPieces(0, prefix, *snapshot);
        if (changed > 0) {
            auto block = std::make_shared<TMemoryStream>();
            block->WriteBuffer(data + prefix, Int64(changed));
            snapshot->Add(block, 0, changed);
        }
        newest_->CopyPieces(newest_->size - suffix, suffix, *snapshot);
    }
    newest_ = snapshot;
    if (&To == &undo_)
        CountUndoBlocks(*snapshot, 1);
    To.push_back(std::move(snapshot));
}

void TrptUndoBuffer::CountUndoBlocks(const Snapshot& Shot, Integer Delta)
{
    for (const Snapshot::Piece& piece : Shot.pieces) {
        auto [uses, first] = undoBlockUses_.try_emplace(piece.block.get(), 0);
        if (first)
            undoBytes_ += BlockBytes(*piece.block);
        uses->second += Delta;
        if (uses->second == 0) {
            undoBytes_ -= BlockBytes(*piece.block);
            undoBlockUses_.erase(uses);
        }
    }
}

void TrptUndoBuffer::AddUndo(TrptComponent* Component)
{
    Add(undo_, Component);
    if (SizeLimit <= 0) return;
    while (undo_.size() > 2 && undoBytes_ > SizeLimit) {
        CountUndoBlocks(*undo_.front(), -1);
        undo_.erase(undo_.begin());
    }
}

void TrptUndoBuffer::AddRedo(TrptComponent* Component) { Add(redo_, Component); }

void TrptUndoBuffer::Load(const Snapshot& From, TrptComponent* Component)
{
    saved_.reset();
    Snapshot::Reader bytes(From);
    {
        ReloadScope reloading(Component);
        Component->LoadFromStream(&bytes);
    }
    if (PictureCache)
        for (TrptPictureView* picture : rptPicturesBelow(Component)) PictureCache->GetPicture(picture);
}

void TrptUndoBuffer::RestoreUndo(TrptComponent* Component)
{
    if (undo_.size() < 2) throw EInvalidOperation("There is nothing to undo");
    Load(*undo_[undo_.size() - 2], Component);
    CountUndoBlocks(*undo_.back(), -1);
    undo_.pop_back();
}

void TrptUndoBuffer::RestoreRedo(TrptComponent* Component)
{
    if (redo_.empty()) throw EInvalidOperation("There is nothing to redo");
    Load(*redo_.back(), Component);
    redo_.pop_back();
}

void TrptUndoBuffer::ClearUndo()
{
    undo_.clear();
    undoBlockUses_.clear();
    undoBytes_ = 0;
    saved_.reset();
    ForgetUnused();
}

void TrptUndoBuffer::ClearRedo()
{
    redo_.clear();
    saved_.reset();
    ForgetUnused();
}

void TrptUndoBuffer::ForgetUnused()
{
    if (!undo_.empty() || !redo_.empty()) return;
    newest_.reset();
    scratch_.reset();
}

Int64 TrptUndoBuffer::Size() const
{
    std::unordered_set<const TMemoryStream*> counted;
    Int64 bytes = 0;
    for (const Stack* stack : {&undo_, &redo_})
        for (const auto& snapshot : *stack)
            for (const Snapshot::Piece& piece : snapshot->pieces)
                if (counted.insert(piece.block.get()).second)
                    bytes += BlockBytes(*piece.block);
    return bytes;
}
