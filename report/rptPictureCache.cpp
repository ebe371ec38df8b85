#include "report/rptPictureCache.h"

#include "platform/gfx/Graphics.h"
#include "report/rptPictureView.h"
#include "report/rptUtils.h"
#include "report/rptXML.h"

Int64 TrptMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    if (VisibleEnd != 0 && Origin == soEnd && Offset == 0)
        return TMemoryStream::Seek(VisibleEnd, soBeginning);
    return TMemoryStream::Seek(Offset, Origin);
}

Int64 TrptMemoryStream::GetSize()
{
    return VisibleEnd != 0 ? VisibleEnd : TMemoryStream::GetSize();
}

TrptPictureCache::~TrptPictureCache()
{
    Clear();
}

void TrptPictureCache::Clear()
{
    segments_.clear();
    items_.clear();
}

TrptMemoryStream* TrptPictureCache::StartItem()
{
    if (segments_.empty() || segments_.back()->GetSize() >= kSegmentLimit)
        segments_.push_back(std::make_unique<TrptMemoryStream>());
    TrptMemoryStream* segment = segments_.back().get();
    const Int64 end = segment->GetSize();
    items_.push_back({Integer(segments_.size()) - 1, end});
    segment->SetPosition(end);
    return segment;
}

Int64 TrptPictureCache::ItemSize(size_t Index) const
{
    const Item& item = items_[Index];
    if (Index + 1 < items_.size() && items_[Index + 1].segment == item.segment)
        return items_[Index + 1].offset - item.offset;
    return segments_[size_t(item.segment)]->GetSize() - item.offset;
}

void TrptPictureCache::AddPicture(TrptPictureView* Picture)
{
    TGraphic* graphic = Picture->GetPicture()->GetGraphic();
    if (!graphic || graphic->GetEmpty()) {
        Picture->SetImageIndex(0);
        return;
    }
    Picture->SetImageIndex(Count() + 1);
    graphic->SaveToStream(StartItem());
}

void TrptPictureCache::GetPicture(TrptPictureView* Picture)
{
    const Integer index = Picture->GetImageIndex();
    if (index <= 0 || index > Count() || segments_.empty()) {
        Picture->GetPicture()->SetGraphic(nullptr);
        return;
    }
    const size_t i = size_t(index - 1);
    const Item& item = items_[i];
    TrptMemoryStream* segment = segments_[size_t(item.segment)].get();
    const Int64 size = ItemSize(i);
    segment->SetPosition(item.offset);
    segment->VisibleEnd = item.offset + size;
    try {
        Picture->LoadPictureFromStream(segment, false);
    } catch (...) {
        segment->VisibleEnd = 0;
        throw;
    }
    segment->VisibleEnd = 0;
}

void TrptPictureCache::WriteToNode(TrptXMLItem* Node)
{
    Node->Clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        TrptMemoryStream* segment = segments_[size_t(item.segment)].get();
        TMemoryStream bytes;
        segment->SetPosition(item.offset);
        const Int64 size = ItemSize(i);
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
        TrptMemoryStream* segment = StartItem();
        bytes.SetPosition(0);
        segment->CopyFrom(&bytes, bytes.GetSize());
    }
}
