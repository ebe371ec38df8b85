// Prepared pages and their background pictures.
#include "report2/objects/R2_EndPages.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Graphics.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>

// Keeps the finished pages of a report run as streams of object records and rebuilds live objects
// from them on demand. AddPage and InsertPage copy a design page's paper settings into a new
// entry; RestorePage turns its stream into objects, StoreObjects writes them back and ReleasePage
// drops them. A list can also show pages owned by another list. Both lists then hold pointers to
// each other, so that freeing an owned page first empties the lists that show pages of its owner.
TR2EndPage::TR2EndPage() = default;
TR2EndPage::~TR2EndPage() = default;

void TR2EndPage::InitFromPage(TR2ReportPage* Page, Integer PictureIndex)
{
    stream_ = std::make_unique<TMemoryStream>();
    PaperSize = Word(Page->PaperSize);
    Orientation = Page->Orientation;
    Bin = Page->Bin;
    PrnInfo = Page->PrnInfo;
    LeftMargin = Page->LeftMargin;
    TopMargin = Page->TopMargin;
    RightMargin = Page->RightMargin;
    BottomMargin = Page->BottomMargin;
    DesignPageNo = Page->DesignPageNo;
    PaperWidth = Page->PaperWidth;
    PaperHeight = Page->PaperHeight;
    Duplex = Page->Duplex;
    BackPictureIndex = Page->ShowBackPicture ? PictureIndex : 0;
}

void TR2EndPage::RestorePage(TR2Report* Report)
{
    page_.reset();
    page_ = std::make_unique<TR2ReportPage>(Report, Orientation, Bin, PaperHeight, PaperWidth, PaperSize);
    page_->LeftMargin = LeftMargin;
    page_->TopMargin = TopMargin;
    page_->RightMargin = RightMargin;
    page_->BottomMargin = BottomMargin;
    stream_->SetPosition(0);
    // Records follow one another without a count, so each object must read its record to the exact
    // end or the next type byte is wrong.
    while (stream_->GetPosition() < stream_->GetSize()) {
        const Byte type = StreamLoadByte(stream_.get());
        // Only type 100 has a class name after the type byte, as StoreObjects writes it.
        const String className = type == 100 ? StreamLoadString(stream_.get()) : String();
        TR2View* view = CreateObjectByType(type, className);
        if (!view)
            throw EReadError(Format("A prepared page holds an object of the unknown type %d", {Integer(type)}));
        view->Selected = false;
        // Selects the record layout that LoadFromStream expects, so it must be set before the
        // load.
        view->PreparedForm = true;
        view->SetParentPage(page_.get());
        view->LoadFromStream(stream_.get());
        view->PreparedForm = false;
    }
}

// Call it between RestorePage and ReleasePage: the objects come from the page instance.
void TR2EndPage::StoreObjects(TR2Report* Report)
{
    stream_->Clear();
    for (TR2View* view : page_->GetObjects()) {
        view->PreparedForm = true;
        StreamSaveByte(stream_.get(), view->ObjectType);
        if (view->ObjectType == 100)
            StreamSaveString(stream_.get(), view->ClassName());
        view->GetMemo1()->Assign(*view->GetMemo());
        // A text's printed lines are laid out again as they stand: they were expanded
        // when they printed.
        if (auto* memo = dynamic_cast<TR2CustomMemoView*>(view)) {
            memo->Canvas = Report->MeasureCanvas();
            memo->LayoutAndMeasure();
        }
        view->SaveToStream(stream_.get());
    }
}

void TR2EndPage::ReleasePage() { page_.reset(); }

TR2BkPicture::TR2BkPicture(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight, TPicture* APicture)
    : Left(ALeft), Top(ATop), Width(AWidth), Height(AHeight), Picture(std::make_unique<TPicture>())
{
    if (APicture)
        Picture->Assign(APicture);
}

TR2BkPicture::~TR2BkPicture() = default;

TR2EndPages::TR2EndPages(TR2Report* Report) : report_(Report) {}

TR2EndPages::~TR2EndPages()
{
    // With a handler still set, Clear would call it and return without freeing the owned pages.
    OnClear = nullptr;
    Clear();
    ReleaseViewers();
}

void TR2EndPages::Clear()
{
    if (OnClear) {
        OnClear();
        return;
    }
    Release();
    pictures_.clear();
}

void TR2EndPages::Release()
{
    while (!pages_.empty()) {
        const Entry entry = pages_.front();
        // The entry leaves the list before its page is freed, so the list never holds a deleted
        // page.
        pages_.erase(pages_.begin());
        Free(entry);
    }
    // Takes this list out of its sources, which would otherwise later call Release on it through a
    // stale pointer.
    for (TR2EndPages* source : sources_)
        std::erase(source->viewers_, this);
    sources_.clear();
}

void TR2EndPages::AddShared(TR2EndPages* Owner, Integer Index)
{
    pages_.push_back({Owner->GetPages(Index), false});
    if (std::find(sources_.begin(), sources_.end(), Owner) == sources_.end()) {
        sources_.push_back(Owner);
        Owner->viewers_.push_back(this);
    }
}

void TR2EndPages::Free(const Entry& E)
{
    if (!E.Owned)
        return;
    ReleaseViewers();
    delete E.Page;
}

void TR2EndPages::ReleaseViewers()
{
    // The pointers are moved out first because each viewer's Release erases itself from viewers_,
    // which would upset a loop over that vector.
    const std::vector<TR2EndPages*> viewers = std::move(viewers_);
    viewers_.clear();
    for (TR2EndPages* viewer : viewers)
        viewer->Release();
}

void TR2EndPages::Delete(Integer Index)
{
    const Entry entry = pages_[size_t(Index)];
    pages_.erase(pages_.begin() + Index);
    Free(entry);
}

void TR2EndPages::InsertPage(Integer Index, TR2ReportPage* Page)
{
    auto page = std::make_unique<TR2EndPage>();
    // With three pictures the page gets index 2; with none it gets -1, for which GetBackPicture
    // returns null.
    page->InitFromPage(Page, BackPictureCount() - 1);
    const Entry entry{page.release(), true};
    if (Index >= Count())
        pages_.push_back(entry);
    else
        pages_.insert(pages_.begin() + std::max(Index, 0), entry);
}

void TR2EndPages::AddPage(TR2ReportPage* Page)
{
    // The event fires before the settings are copied, so what a handler changes on the design page
    // reaches the prepared one.
    if (report_ && report_->OnBeginPage)
        report_->OnBeginPage(report_->CurPageNo);
    InsertPage(Count(), Page);
}

void TR2EndPages::Move(Integer From, Integer To)
{
    const Entry entry = pages_[size_t(From)];
    pages_.erase(pages_.begin() + From);
    // To counts positions after the removal: with A, B, C, moving 0 to 2 gives B, C, A.
    pages_.insert(pages_.begin() + To, entry);
}

TR2EndPage* TR2EndPages::GetPages(Integer Index) const
{
    return Index >= 0 && Index < Count() ? pages_[size_t(Index)].Page : nullptr;
}

void TR2EndPages::AddBackPicture(Integer Left, Integer Top, Integer Width, Integer Height, TPicture* Picture)
{
    pictures_.push_back(std::make_unique<TR2BkPicture>(Left, Top, Width, Height, Picture));
}

TR2BkPicture* TR2EndPages::GetBackPicture(Integer Index) const
{
    return Index >= 0 && Index < BackPictureCount() ? pictures_[size_t(Index)].get() : nullptr;
}
