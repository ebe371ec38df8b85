/*
 * Stores the graphics of picture views one after another in segments, held in memory or in
 * temporary files, and gives each stored graphic a number from 1 up, with 0 for no graphic.
 * StartItem opens the place for the next item; an item's size is not kept but follows from where
 * the next one starts. GetPicture reads an item back while the segment pretends to end where the
 * item does. WriteToNode and ReadFromNode carry the items through XML in order, so the numbers
 * stay valid.
 */
#include "report/rptPictureCache.h"

#include "platform/core/FileUtils.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Graphics.h"
#include "report/rptPictureView.h"
#include "report/rptUtils.h"
#include "report/rptXML.h"

Int64 TrptMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    // VisibleEnd counts from the start of the segment, not of the item. For an item of 50 bytes at
    // offset 100 it is 150, so a reader that takes the end less its position finds 50 bytes,
    // however much follows.
    if (VisibleEnd != 0 && Origin == soEnd && Offset == 0)
        return TMemoryStream::Seek(VisibleEnd, soBeginning);
    return TMemoryStream::Seek(Offset, Origin);
}

Int64 TrptMemoryStream::GetSize()
{
    return VisibleEnd != 0 ? VisibleEnd : TMemoryStream::GetSize();
}

Int64 TrptFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    if (VisibleEnd != 0 && Origin == soEnd && Offset == 0)
        return TFileStream::Seek(VisibleEnd, soBeginning);
    return TFileStream::Seek(Offset, Origin);
}

Int64 TrptFileStream::GetSize()
{
    return VisibleEnd != 0 ? VisibleEnd : TFileStream::GetSize();
}

namespace {

// Where a reader of the segment finds its end (0: the segment's own end).
void SetVisibleEnd(TStream* Segment, Int64 Value)
{
    if (auto* memory = dynamic_cast<TrptMemoryStream*>(Segment))
        memory->VisibleEnd = Value;
    else if (auto* file = dynamic_cast<TrptFileStream*>(Segment))
        file->VisibleEnd = Value;
}

} // namespace

TrptPictureCache::~TrptPictureCache()
{
    Clear();
}

void TrptPictureCache::Clear()
{
    for (size_t i = 0; i < segments_.size(); ++i) {
        // The stream is closed before its file is deleted, since Windows does not delete a file
        // opened without delete sharing. With memory segments fileNames_ is empty and the index
        // test skips the deletion.
        segments_[i].reset();
        if (i < fileNames_.size())
            DeleteFile(fileNames_[i]);
    }
    segments_.clear();
    fileNames_.clear();
    items_.clear();
}

void TrptPictureCache::SetUseFileCache(bool Value)
{
    // Ignored once a segment exists: fileNames_ and segments_ are matched by index, which a mix of
    // files and memory would break. After Clear the setting can change again.
    if (segments_.empty())
        useFileCache_ = Value;
}

void TrptPictureCache::SetTempDir(const String& Value)
{
    if (segments_.empty())
        tempDir_ = Value;
}

TStream* TrptPictureCache::StartItem()
{
    // The limit is tested before an item is written, so the last item may carry a segment past it;
    // an item is not split between segments.
    if (segments_.empty() || segments_.back()->GetSize() >= kSegmentLimit) {
        if (useFileCache_) {
            // The folder is used as given, however long its name.
            const String folder = IncludeTrailingPathDelimiter(tempDir_.empty() ? GetTempPath() : tempDir_);
            String name;
            if (GetTempFileName(folder, "rpPic", 0, name) == 0)
                throw EFCreateError("Cannot create a temporary file in %s", {folder});
            fileNames_.push_back(name);
            segments_.push_back(std::make_unique<TrptFileStream>(name, fmOpenReadWrite));
        } else {
            segments_.push_back(std::make_unique<TrptMemoryStream>());
        }
    }
    TStream* segment = segments_.back().get();
    const Int64 end = segment->GetSize();
    // The item is recorded before its bytes exist, so the caller must write them to the returned
    // stream before another item is started.
    items_.push_back({Integer(segments_.size()) - 1, end});
    segment->SetPosition(end);
    return segment;
}

Int64 TrptPictureCache::ItemSize(size_t Index) const
{
    const Item& item = items_[Index];
    // Items at offsets 0, 100 and 250 in a segment of 400 bytes have sizes 100, 150 and 150. The
    // last item of a segment reaches to GetSize, which is right only while VisibleEnd is 0.
    if (Index + 1 < items_.size() && items_[Index + 1].segment == item.segment)
        return items_[Index + 1].offset - item.offset;
    return segments_[size_t(item.segment)]->GetSize() - item.offset;
}

void TrptPictureCache::AddPicture(TrptPictureView* Picture)
{
    TGraphic* graphic = Picture->GetPicture()->GetGraphic();
    if (!graphic || graphic->GetEmpty()) {
        Picture->SetImageIndex(0);
    } else {
        // The number is taken before StartItem adds the item and raises the count.
        Picture->SetImageIndex(Count() + 1);
        graphic->SaveToStream(StartItem());
    }
    // Only once the graphic is in the cache does the number stand for it.
    Picture->NumberedIn = this;
}

void TrptPictureCache::NumberPicture(TrptPictureView* Picture)
{
    // A picture already numbered here, by adding or by reading, keeps its number and is not stored
    // twice.
    if (Picture->NumberedIn != this)
        AddPicture(Picture);
}

void TrptPictureCache::GetPicture(TrptPictureView* Picture)
{
    const Integer index = Picture->GetImageIndex();
    if (index <= 0 || index > Count() || segments_.empty()) {
        Picture->GetPicture()->SetGraphic(nullptr);
        Picture->NumberedIn = this;
        return;
    }
    const size_t i = size_t(index - 1);
    const Item& item = items_[i];
    TStream* segment = segments_[size_t(item.segment)].get();
    // Worked out before the visible end is set, which would change the segment size that ItemSize
    // relies on.
    const Int64 size = ItemSize(i);
    segment->SetPosition(item.offset);
    SetVisibleEnd(segment, item.offset + size);
    try {
        if (Picture->LoadPictureFromStream(segment, false) != S_OK) {
            // A graphic of a format the platform writes beyond those a picture object
            // reads (a GIF) comes back through the platform's own reader; what neither
            // knows leaves the picture empty.
            segment->SetPosition(item.offset);
            try {
                Picture->GetPicture()->LoadFromBytes(plat::ReadStreamRest(segment));
            } catch (const EInvalidGraphic&) {
                Picture->GetPicture()->SetGraphic(nullptr);
            }
        }
    } catch (...) {
        // The end must be lifted on failure too, or StartItem would append at this item's end and
        // overwrite the items behind it.
        SetVisibleEnd(segment, 0);
        throw;
    }
    SetVisibleEnd(segment, 0);
    Picture->NumberedIn = this;
}

void TrptPictureCache::WriteToNode(TrptXMLItem* Node)
{
    Node->Clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        TStream* segment = segments_[size_t(item.segment)].get();
        TMemoryStream bytes;
        segment->SetPosition(item.offset);
        const Int64 size = ItemSize(i);
        // An item without bytes still gets its node, so the ones after it keep their numbers.
        if (size > 0)
            bytes.CopyFrom(segment, size);
        TrptXMLItem* child = Node->Add();
        child->SetName("item");
        child->SetProp("stream", StreamToHexText(&bytes));
    }
}

void TrptPictureCache::ReadFromNode(TrptXMLItem* Node)
{
    Clear();
    for (Integer i = 0; i < Node->Count(); ++i) {
        TMemoryStream bytes;
        HexTextToStream(Node->GetItem(i)->GetProp("stream"), &bytes);
        // The node at index i becomes picture number i + 1. Segments may be divided differently
        // than when written, which the numbers do not depend on.
        TStream* segment = StartItem();
        bytes.SetPosition(0);
        segment->CopyFrom(&bytes, bytes.GetSize());
    }
}
