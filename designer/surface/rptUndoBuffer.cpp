#include "designer/surface/rptUndoBuffer.h"

#include "designer/surface/rptPictureNumbers.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"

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

} // namespace

TrptUndoBuffer::TrptUndoBuffer() = default;

TrptUndoBuffer::~TrptUndoBuffer()
{
    ClearUndo();
    ClearRedo();
}

std::unique_ptr<TMemoryStream> TrptUndoBuffer::NewSnapshotStream() const
{
    auto stream = std::make_unique<TMemoryStream>();
    TMemoryStream* newest = !undo_.empty() ? undo_.back().get() : !redo_.empty() ? redo_.back().get() : nullptr;
    if (newest)
        stream->SetCapacity(newest->GetSize() + newest->GetSize() / 16);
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
        Push(To, std::move(saved));
        return;
    }
    std::unique_ptr<TMemoryStream> snapshot = NewSnapshotStream();
    {
        TrptPictureNumbersScope numbered(rptPicturesBelow(Component));
        Component->SaveToStream(snapshot.get(), true, false);
    }
    Push(To, std::move(snapshot));
}

void TrptUndoBuffer::Push(Stack& To, std::unique_ptr<TMemoryStream> Snapshot)
{
    // A report that shrank much does not keep the room of the larger one.
    if (Snapshot->GetCapacity() > Snapshot->GetSize() + Snapshot->GetSize() / 8)
        Snapshot->SetCapacity(Snapshot->GetSize());
    To.push_back(std::move(Snapshot));
}

void TrptUndoBuffer::AddUndo(TrptComponent* Component)
{
    Add(undo_, Component);
    if (SizeLimit <= 0) return;
    Int64 bytes = 0;
    for (const auto& snapshot : undo_) bytes += snapshot->GetSize();
    while (undo_.size() > 2 && bytes > SizeLimit) {
        bytes -= undo_.front()->GetSize();
        undo_.erase(undo_.begin());
    }
}

void TrptUndoBuffer::AddRedo(TrptComponent* Component) { Add(redo_, Component); }

void TrptUndoBuffer::Load(TMemoryStream* Snapshot, TrptComponent* Component)
{
    saved_.reset();
    Snapshot->SetPosition(0);
    {
        ReloadScope reloading(Component);
        Component->LoadFromStream(Snapshot);
    }
    if (PictureCache)
        for (TrptPictureView* picture : rptPicturesBelow(Component)) PictureCache->GetPicture(picture);
}

void TrptUndoBuffer::RestoreUndo(TrptComponent* Component)
{
    if (undo_.size() < 2) throw EInvalidOperation("There is nothing to undo");
    Load(undo_[undo_.size() - 2].get(), Component);
    undo_.pop_back();
}

void TrptUndoBuffer::RestoreRedo(TrptComponent* Component)
{
    if (redo_.empty()) throw EInvalidOperation("There is nothing to redo");
    Load(redo_.back().get(), Component);
    redo_.pop_back();
}

void TrptUndoBuffer::ClearUndo()
{
    undo_.clear();
    saved_.reset();
}

void TrptUndoBuffer::ClearRedo()
{
    redo_.clear();
    saved_.reset();
}

Int64 TrptUndoBuffer::Size() const
{
    Int64 bytes = 0;
    for (const Stack* stack : {&undo_, &redo_})
        for (const auto& snapshot : *stack) bytes += snapshot->GetSize();
    return bytes;
}
