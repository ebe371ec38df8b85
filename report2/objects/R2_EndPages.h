// Prepared pages: the finished pages of a report run. Each keeps the paper settings of the
// design page it came from and a stream of the objects printed on it in their prepared
// form; a page instance is rebuilt from the stream only while the page is processed
// again. The list also holds the background pictures of the design pages.
#pragma once

#include "report2/printers/R2_Printer.h"

#include <functional>
#include <memory>
#include <vector>

class TMemoryStream;
class TPicture;
class TR2Report;
class TR2ReportPage;

class TR2EndPage : public TObject {
    TALO_CLASS(TR2EndPage, TObject)
public:
    TR2EndPage();
    ~TR2EndPage() override;

    // Takes the paper, margins and page metrics of the design page.
    void InitFromPage(TR2ReportPage* Page, Integer PictureIndex);
    // Rebuilds the page instance from the objects stream.
    void RestorePage(TR2Report* Report);
    // Writes the page instance's objects back into the stream, in prepared form.
    void StoreObjects(TR2Report* Report);
    void ReleasePage();

    TMemoryStream* GetStream() const { return stream_.get(); }
    TR2ReportPage* GetPage() const { return page_.get(); }

    Integer PaperWidth = 0, PaperHeight = 0;
    Word PaperSize = 0;
    Byte Orientation = 0;
    Integer Bin = R2DefaultBin;
    Byte Duplex = 0;
    // 32-bit: a long run adds a background entry per page and sub-report, which an 8-bit
    // index would wrap.
    Integer BackPictureIndex = 0;
    Integer DesignPageNo = 0;
    Integer LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    TR2PrinterPageInfo PrnInfo;

private:
    std::unique_ptr<TMemoryStream> stream_;
    std::unique_ptr<TR2ReportPage> page_;
};

class TR2BkPicture : public TObject {
    TALO_CLASS(TR2BkPicture, TObject)
public:
    TR2BkPicture(Integer Left, Integer Top, Integer Width, Integer Height, TPicture* Picture);
    ~TR2BkPicture() override;

    Integer Left, Top, Width, Height;
    std::unique_ptr<TPicture> Picture;
};

class TR2EndPages : public TObject {
    TALO_CLASS(TR2EndPages, TObject)
public:
    explicit TR2EndPages(TR2Report* Report);
    ~TR2EndPages() override;

    // The clear handler instead, when one is set (the pages then belong to others).
    void Clear();
    void Delete(Integer Index);
    // A prepared page for the design page at the index (appended when the index is not
    // below the count), with the last background picture entry.
    void InsertPage(Integer Index, TR2ReportPage* Page);
    // OnBeginPage with the report's current page number, then appends.
    void AddPage(TR2ReportPage* Page);
    // Moves a page to another index (the interleaving of design pages).
    void Move(Integer From, Integer To);
    TR2EndPage* GetPages(Integer Index) const;
    Integer Count() const { return Integer(pages_.size()); }
    void AddBackPicture(Integer Left, Integer Top, Integer Width, Integer Height, TPicture* Picture);
    Integer BackPictureCount() const { return Integer(pictures_.size()); }
    TR2BkPicture* GetBackPicture(Integer Index) const;
    // Appends the page at Index of another list (a composite report's view of its
    // reports' pages). Once that list frees a page of its own, this list lets go of every
    // page it shows, so that it never holds a freed one.
    void AddShared(TR2EndPages* Owner, Integer Index);
    // Empties the list, freeing only the pages it owns.
    void Release();

    std::function<void()> OnClear;

private:
    struct Entry {
        TR2EndPage* Page;
        bool Owned;
    };
    void Free(const Entry& E);
    // Empties the lists that show pages of this one.
    void ReleaseViewers();

    TR2Report* report_;
    std::vector<Entry> pages_;
    // The lists showing pages of this one, and the lists this one shows pages of.
    std::vector<TR2EndPages*> viewers_, sources_;
    std::vector<std::unique_ptr<TR2BkPicture>> pictures_;
};
