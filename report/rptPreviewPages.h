// The prepared report. Every page and every output object is a node of an XML document:
// an object is recorded as what differs from a source copy of its template object, kept
// once per template page, under a short alias ("m1", "b3"); BuildPage turns a page back
// into page objects. Around that: the page numbers users see (logical runs that restart
// per group), named positions (anchors), the outline, keeping output together (cutting
// records from a page and pasting them onto the next), and page editing.
//
// The document's sections (children of the root "preparedreport", found by name):
// "previewpages" (one node per page: "page<N>" of source page N holding object
// records, or a whole serialized "TrptReportPage"), "logicalpagenumbers" (<page n= t=/>
// per counted page), "anchors" (<item text= page= top=/>), "outline" (nested items) and,
// while output is moved, "cutted".
#pragma once

#include "report/rptEngine.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TrptPictureCache;
class TStream;
class TrptExportFilter;
class TrptXMLDocument;
class TrptXMLSerializer;
class TrptPreviewPages;

// Aliases of prepared-page records and the source objects they stand for.
class TrptDictionary {
public:
    void Clear();
    void AddEntry(const String& Alias, const String& SourcePath, TrptComponent* Obj);
    // Adds Obj under MakeUniqueName(Stem) and returns that alias.
    String AddUniqueEntry(const String& Stem, const String& SourcePath, TrptComponent* Obj);
    // Stem and a number no alias has: probing down from 10000 by halves for one in use,
    // then counting up from there.
    String MakeUniqueName(const String& Stem) const;
    // Aliases are found without regard to case; nil or empty for an unknown one.
    TrptComponent* GetSourceObject(const String& Alias) const;
    // Obj is freed: the entries that stood for it keep their aliases and paths, with no
    // object.
    void ForgetObject(const TrptComponent* Obj);
    String GetSourcePath(const String& Alias) const;
    // Every alias in sorted order, with its source path.
    std::vector<std::pair<String, String>> Entries() const;

private:
    struct Source {
        String path;
        TrptComponent* object;
    };
    // An alias as first written and the source it stands for now.
    struct Alias {
        String name;
        size_t source;
    };
    // The aliases by their upper-case form: aliases are one whatever their case.
    std::unordered_map<String, Alias> aliases_;
    std::vector<Source> sources_;
};

// The outline in the "outline" section of the prepared pages' document.
class TrptOutline : public TrptCustomOutline {
    TALO_CLASS(TrptOutline, TrptCustomOutline)
public:
    explicit TrptOutline(TrptPreviewPages* APreviewPages);

    Integer ItemCount() override;
    // Without a current entry the new one goes under the root.
    void AddItem(const String& Text, Integer Top) override;
    void EnterItem(Integer Index) override;
    void LevelRoot() override;
    void LevelUp() override;
    void ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top) override;
    void MoveItemsToPage(TrptXMLItem* From, Integer NewTop) override;
    TrptXMLItem* LastItem() override;
    // The "outline" section (made when missing).
    TrptXMLItem* RootNode();

private:
    TrptPreviewPages* pages_;
};

class TrptPreviewPages : public TrptCustomPreviewPages {
    TALO_CLASS(TrptPreviewPages, TrptCustomPreviewPages)
public:
    explicit TrptPreviewPages(TrptReport* AReport);
    ~TrptPreviewPages() override;

    Integer PageCount() override;
    // Built pages are kept (the last PagesInCache of the report's preview options) and
    // handed out again while no run goes on.
    TrptReportPage* BuildPage(Integer Index) override;
    // Keeps a built page in the cache while it is in use (a click handled on it, its
    // export): building other pages meanwhile does not push it out. A change of the pages
    // flushes the cache all the same, so a user looks the page up again after a call that
    // may change them.
    class THold {
    public:
        THold(TrptPreviewPages& Pages, Integer Index) : pages_(Pages), before_(Pages.heldPage_)
        {
            Pages.heldPage_ = Index;
        }
        ~THold() { pages_.heldPage_ = before_; }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TrptPreviewPages& pages_;
        Integer before_;
    };
    TPoint PageSizeOf(Integer Index) override;
    void Clear() override;
    void StartRun() override;
    void OutputObject(TrptComponent* Obj) override;
    void OutputPage(TrptReportPage* Page) override;
    // A copy of the page and its output objects; each object pair is linked (TwinObject)
    // and gets an alias ("b" + number for bands, else the first letter of the name stem).
    void RegisterSourcePage(TrptReportPage* Page) override;
    void RegisterSourceObject(TrptComponent* Obj) override;
    void StartPass() override;
    void DiscardPassOutput() override;
    void CutObjectsFrom(Integer Position) override;
    // The records move so that the first one lands at (X, Y); a position a record does
    // not carry is its source object's.
    void PasteCutObjects(Extended X, Extended Y) override;
    void FinishRun() override;
    void CountLogicalPage() override;
    void CloseLogicalRun() override;
    void MoveAnchorsToPage(Integer From, Integer NewTop) override;
    bool BandOnCurrentPage(TrptBand* Band) override;
    Integer CurrentObjectCount() override;
    Integer LastAnchorIndex() override;
    TrptOutputMark MarkOutput(Extended Top) override;
    void MoveOutputSince(const TrptOutputMark& Mark, Extended NewTop) override;
    Extended BottomOfBands(Extended X) override;
    Integer LogicalPageNumber() override { return LogicalPageNumberOf(CurrentPage); }
    Integer LogicalPageTotal() override { return LogicalPageTotalOf(CurrentPage); }
    void InsertBlankPage(Integer Index) override;
    void RemovePage(Integer Index) override;
    void ReplacePage(Integer Index, TrptReportPage* Page) override;
    void AppendReportPages(TrptReport* Report) override;
    // The picture object's graphic goes into the picture cache; the object keeps its
    // number (ImageIndex).
    void StorePicture(TrptPictureView* Picture) override;
    // Draws page Index with its objects: (OffsetX, OffsetY) is where the paper's corner
    // lies on the canvas, ScaleX and ScaleY device pixels per report unit. On a printer
    // objects that are not printable stay off; elsewhere drawing stays inside the paper
    // and objects outside the canvas's clipping region are skipped.
    void RenderPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                    Extended OffsetY) override;
    bool Print() override;
    // Hints, the cursor and the hyperlink text of the view under the pointer; on a click
    // the view's link is followed (a page "@3", an anchor "#name"; other addresses are
    // not opened) and the report's click events run, and a drill-down group header opens
    // or closes its group and prepares the report again. Nothing while the engine runs.
    void HandlePointer(Integer Index, Integer X, Integer Y, TMouseButton Button, Set<TShiftStateItem> Shift,
                       Extended Scale, Extended OffsetX, Extended OffsetY, bool Click, TCursor& Cursor,
                       bool DblClick) override;

    // The logical number of a page and the total of its logical run.
    Integer LogicalPageNumberOf(Integer Index);
    Integer LogicalPageTotalOf(Integer Index);
    // An anchor at the engine's current position on the current page.
    void AddAnchor(const String& Text);
    // The last anchor of that text (without regard to case); nil when none.
    TrptXMLItem* FindAnchor(const String& Text);
    // The 1-based page of the anchor; 1 for an unknown text.
    Integer GetAnchorPage(const String& Text);
    // A template page of endless width or height: its pages take this size (report units).
    void OverridePageSize(TrptReportPage* Page, Extended Width, Extended Height);
    void FlushPageCache();
    TrptComponent* FindSourceObject(const String& Alias) const;
    // Nil when there is no current page.
    TrptXMLItem* CurrentPageNode();
    // The node of the page at Index, read back first when it was spilled.
    TrptXMLItem* LoadedPageNode(Integer Index);

    // The prepared report as a file: the document with the report's display settings,
    // the source pages, the dictionary and the picture cache put into it as sections.
    void SaveToStream(TStream* Stream) override;
    // A failure to write raises EFCreateError and leaves the file as it was.
    void SaveToFile(const String& FileName) override;
    void LoadFromStream(TStream* Stream, bool PartialLoad = false) override;
    bool LoadFromFile(const String& FileName, bool MustExist = false) override;
    bool Export(TrptExportFilter* Filter) override;

    TrptXMLDocument* GetDocument() const { return document_.get(); }
    TrptPictureCache* GetPictureCache() const { return pictureCache_.get(); }
    TrptDictionary* GetDictionary() { return &dictionary_; }
    Integer SourcePageCount() const { return Integer(sourcePages_.size()); }
    TrptReportPage* GetSourcePage(Integer Index) const { return sourcePages_[size_t(Index)].get(); }
    // What the designer changed on copies of the source pages (Edited) comes back onto
    // each source page of the same name and class: objects missing there (or of another
    // class) are freed, their records showing nothing any more; the others take the
    // properties of theirs (they stay: records point at them); new ones are added. Pages
    // are built anew from them.
    void TakeTemplateEdits(TrptReport* Edited);

    // The copy being printed (1-based; 0 outside printing), and the scale handed to text
    // objects while they are drawn.
    Integer CopyNumber = 0;
    Extended PrintScaling = 1;

private:
    // The section of that name; nil when it is missing and Create is off.
    TrptXMLItem* Section(const char* Name, bool Create);
    TrptXMLItem* PagesNode() { return Section("previewpages", true); }
    // The first pass of a two-pass run has counted the pages already.
    bool CountedAlready() const;
    void WriteRecord(TrptComponent* Obj, TrptXMLItem* Parent);
    std::unique_ptr<TrptReportPage> RebuildPage(TrptXMLItem* Node);
    void RestoreRecord(TrptXMLSerializer& Serializer, TrptXMLItem* Record, TrptComponent* Parent,
                       TrptReportPage* Page);
    // A record's position or size: its attribute, else its source object's value.
    Extended RecordValue(TrptXMLItem* Record, const char* Name);
    String RecordText(TrptComponent* Obj) const;
    // Links template and copy by a new alias and keeps Text, the copy's attribute text, as
    // its record text.
    void RegisterCopy(TrptComponent* Template, TrptComponent* Copy, const String& Stem, String Text);
    void WritePage(TrptReportPage* Page, TrptXMLItem* Node);
    // The parts of TakeTemplateEdits, on one source page and its edited copy.
    void DropObjectsNotIn(TrptComponent* Page, TrptComponent* Edited);
    void TakePropertiesOf(TrptComponent* Edited, TrptComponent* Page);
    void AddObjectsOf(TrptComponent* Edited, TrptComponent* Parent, TrptComponent* Page);
    void ObjectsToDocument();
    // With the engine option UseFileCache, once about MaxMemSize megabytes of records
    // were written, the records of earlier pages go to the temporary file.
    bool UsesFileCache() const;
    void SpillPages();
    void DocumentToObjects();

    struct CachedPage {
        Integer index;
        std::unique_ptr<TrptReportPage> page;
    };
    std::unique_ptr<TrptXMLDocument> document_;
    TrptDictionary dictionary_;
    std::unique_ptr<TrptPictureCache> pictureCache_;
    std::vector<std::unique_ptr<TrptReportPage>> sourcePages_;
    // The record text of each source copy: class name and property text (only the class
    // name for objects recorded whole).
    std::unordered_map<const TrptComponent*, String> records_;
    std::vector<CachedPage> cache_;
    // The page kept in the cache while it is in use (THold); -1 for none.
    Integer heldPage_ = -1;
    Integer passFirstPage_ = -1;
    Integer passFirstObject_ = 0;
    Integer logicalCounter_ = 0;
    // Bytes of records written since the last spill.
    Int64 xmlBytes_ = 0;
};
