// The page base, report pages, dialog pages and the report's list of design pages.
#include "report2/objects/R2_Pages.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_progr.h"

#include <algorithm>

// Keeps a report's design pages: a base that owns views, report pages tied to printer paper,
// dialog pages shown as modal forms, and the list that owns the pages. Both page kinds write and
// read their fields as one fixed sequence, so each save and load pair changes together. For a
// report page, ChangePaper asks the printer for a size and stores what it gives; the printable
// area is computed from that PrnInfo, so it is filled before any room check. For a dialog page,
// PreparePage builds and runs the form, and DonePage drops objects and form once the run no longer
// needs them.
TR2CustomPage::TR2CustomPage(TR2Report* Report) : report_(Report), font_(std::make_unique<TFont>()) {}

// Clear runs in the destructor body because each view takes itself out of objects_ as it dies, so
// that list must still exist.
TR2CustomPage::~TR2CustomPage() { Clear(); }

void TR2CustomPage::SetName(const String& Value)
{
    // While designing, a name held by another page is ignored without an error and the old name
    // stays. FindPage compares without regard to case, so "page1" collides with "Page1". Outside
    // the designer duplicates are accepted, and FindPage then returns the first match.
    if (report_ && report_->Designing && report_->GetPages()->FindPage(Value) &&
        report_->GetPages()->FindPage(Value) != this)
        return;
    name_ = Value;
}

void TR2CustomPage::GetObjectNames(TStrings* List)
{
    for (TR2View* view : objects_)
        List->Add(AnsiUpperCase(view->GetName()));
    // The page's own name comes last, in upper case like the names of its views.
    List->Add(AnsiUpperCase(name_));
}

void TR2CustomPage::SetFont(TFont* Value) { font_->Assign(Value); }

TR2View* TR2CustomPage::FindObject(const String& Name) const
{
    for (TR2View* view : objects_)
        if (AnsiSameText(view->GetName(), Name))
            return view;
    return nullptr;
}

void TR2CustomPage::Delete(Integer Index)
{
    if (Index < 0 || Index >= ObjectCount())
        return;
    TR2View* view = objects_[size_t(Index)];
    // The hook runs while the view is still whole, and the view leaves NotifyList before it is
    // freed, or that list would keep a dangling pointer.
    ObjectRemoved(view);
    std::erase(NotifyList, view);
    delete view;   // leaves the list in its destructor
}

void TR2CustomPage::Clear()
{
    // The loop ends only because each deleted view removes itself from objects_; a view that
    // stayed in the list would be deleted again. Index 0 is used each time since the rest move
    // down.
    while (!objects_.empty())
        Delete(0);
}

TR2Printer* TR2CustomPage::GetPrinter() const
{
    // Inside a composite report the master's printer is used, so member pages are measured on the
    // same device. A page without a report falls back to the default report printer.
    return report_ ? report_->GetMasterReport()->ReportPrinter() : GetDefaultReportPrinter();
}

void TR2CustomPage::NotifyObjects()
{
    if (!report_)
        return;
    // The list walked is the report's, not the page's, and each entry is handed the report's
    // current view.
    for (TR2View* notified : report_->NotifyList)
        notified->NotifyObject(report_->CurView);
}

TR2CustomBandView* TR2CustomPage::FirstBand(Byte BandType) const
{
    TR2CustomBandView* first = nullptr;
    for (TR2View* view : objects_) {
        auto* band = dynamic_cast<TR2CustomBandView*>(view);
        // The list is in insertion order, not by position, so the whole of it is searched for the
        // smallest Top. The strict comparison lets the earlier of two bands at the same Top win;
        // null means no band of this type.
        if (band && band->BandType == BandType && (!first || band->Top < first->Top))
            first = band;
    }
    return first;
}

// ---- TSortList ------------------------------------------------------------------------------

void TSortList::AddSorted(TR2CustomBandView* Band)
{
    // Goes in before the first band that lies lower, so equal tops keep their order of insertion:
    // adding 40 to 0, 40, 90 gives 0, 40, 40, 90 with the new band third.
    auto at = std::find_if(Items.begin(), Items.end(), [&](TR2CustomBandView* b) { return b->Top > Band->Top; });
    Items.insert(at, Band);
}

// ---- TR2ReportPage ---------------------------------------------------------------------------

namespace {
// The order matches the margin arrays in SaveToStream, LoadFromStream and NoRoomText, which pick a
// name by index.
const char* const kMarginNames[] = {"left margin", "top margin", "right margin", "bottom margin"};
// Entries 0 and 1 are also picked by SetBackPicturePos, so left and top must stay first.
const char* const kPlacingNames[] = {"background picture's left edge", "background picture's top edge",
                                     "background picture's width", "background picture's height"};
}  // namespace

TR2ReportPage::TR2ReportPage(TR2Report* Report) : TR2CustomPage(Report), backPicture_(std::make_unique<TPicture>())
{
}

TR2ReportPage::TR2ReportPage(TR2Report* Report, Byte AOrientation, Integer ABin, Integer AHeight, Integer AWidth,
                             Integer APaper)
    : TR2ReportPage(Report)
{
    // The two parameter lists run in different orders, and most of the values are plain Integers,
    // so a swapped width and height would still compile.
    ChangePaper(APaper, AWidth, AOrientation, ABin, AHeight);
}

TR2ReportPage::~TR2ReportPage() = default;

void TR2ReportPage::ChangePaper(Integer Paper, Integer Width, Byte AOrientation, Integer ABin, Integer Height)
{
    // A printer is asked for at most what a device mode holds, and the page stores no
    // more: a larger paper is refused before anything changes.
    R2CheckedInRange(Width, 0, R2MaxPaperSize, "paper width");
    R2CheckedInRange(Height, 0, R2MaxPaperSize, "paper height");
    // The printer object is shared by the pages, so this call changes its current settings and not
    // just this page.
    TR2Printer* printer = GetPrinter();
    // A paper the printer does not list is asked for as its custom paper of that size
    // (else the virtual printer would keep whatever size its custom paper last had),
    // from the driver's default bin, as when the printer refuses the paper.
    if (TR2PrinterInfo* info = printer->GetPrinterInfo();
        info && Paper != R2CustomPaper && info->PaperNumber(info->PaperIndex(Paper)) != Paper) {
        Paper = R2CustomPaper;
        ABin = -1;
    }
    try {
        // Setting the paper comes first, since FillPageInfo then describes the page the printer
        // has just been given.
        printer->SetPrinterInfo(Paper, Width, Height, AOrientation, ABin, false);
        printer->FillPageInfo(PrnInfo);
    } catch (const Exception&) {
        // The second attempt keeps the size and orientation but drops the paper number and the
        // bin. If it fails as well, the exception reaches the caller and the page's own paper
        // fields keep their old values.
        printer->SetPrinterInfo(R2CustomPaper, Width, Height, AOrientation, -1, false);
        printer->FillPageInfo(PrnInfo);
    }
    // The fields take what the printer reports, not the arguments, so they can differ from the
    // request.
    Orientation = printer->Orientation;
    PaperSize = printer->PaperSize;
    PaperWidth = printer->PaperWidth();
    PaperHeight = printer->PaperHeight();
    // The comparison is made on 16 bits, so -1 and 65535 both count as the driver's default bin
    // and are stored as R2DefaultBin.
    Bin = Word(ABin) == Word(-1) ? R2DefaultBin : printer->Bin;
}

void TR2ReportPage::SetBackPicture(TPicture* Value)
{
    backPicture_->Assign(Value);
    // A graphic's natural size is kept in units of 1/96 inch: 600 pixels at 300 dpi give 600 * 96
    // / 300 = 192. An empty picture leaves the previous width and height alone.
    if (TGraphic* graphic = backPicture_->GetGraphic(); graphic && !graphic->GetEmpty()) {
        Integer dpiX = 96, dpiY = 96;
        GetGraphicResolution(graphic, dpiX, dpiY);
        BackPictureWidth = Integer(Round(graphic->GetWidth() * 96.0 / dpiX));
        BackPictureHeight = Integer(Round(graphic->GetHeight() * 96.0 / dpiY));
    }
}

Double TR2ReportPage::GetBackPicturePos(Integer Index) const
{
    // Index 0 is the left edge and 1 the top, converted to the units set in R2Units; another index
    // reads as 0, and the setter ignores it.
    return Index == 0 ? ToUnits(BackPictureLeft, R2Units) : Index == 1 ? ToUnits(BackPictureTop, R2Units) : 0;
}

void TR2ReportPage::SetBackPicturePos(Integer Index, Double Value)
{
    if (Index == 0)
        BackPictureLeft = MeasureFromUnits(Value, R2Units, kPlacingNames[0]);
    else if (Index == 1)
        BackPictureTop = MeasureFromUnits(Value, R2Units, kPlacingNames[1]);
}

void TR2ReportPage::SetLeftMargin(Integer Value)
{
    // A subreport page ignores the new margin. Loading writes the field directly and does not pass
    // through this test.
    if (!IsSubReportPage)
        LeftMargin = Value;
}

void TR2ReportPage::SaveToStream(TStream* Stream)
{
    // Layout version. LoadFromStream reads the last three fields only from version 1 on, so a
    // further field needs a higher number and a test of its own there.
    StreamSaveWord(Stream, 1);
    StreamSaveString(Stream, GetName());
    StreamSaveFlag(Stream, Visible);
    StreamSaveInt(Stream, PaperSize);
    StreamSaveIntIn(Stream, PaperWidth, 0, R2MaxPaperSize, "paper width");
    StreamSaveIntIn(Stream, PaperHeight, 0, R2MaxPaperSize, "paper height");
    // The margin order is part of the stream layout, and the bounds are the ones used on loading.
    const Integer margins[] = {LeftMargin, TopMargin, RightMargin, BottomMargin};
    for (size_t i = 0; i < std::size(margins); ++i)
        StreamSaveIntIn(Stream, margins[i], -R2MaxPageExtent, R2MaxPageExtent, kMarginNames[i]);
    StreamSaveByte(Stream, Orientation);
    StreamSaveFlag(Stream, PrintToPrevPage);
    StreamSaveInt(Stream, Bin);
    StreamSaveFlag(Stream, ResetPageNo);
    StreamSaveFlag(Stream, NewPrintJob);
    StreamSavePicture(Stream, backPicture_.get());
    const Integer placing[] = {BackPictureLeft, BackPictureTop, BackPictureWidth, BackPictureHeight};
    for (size_t i = 0; i < std::size(placing); ++i)
        StreamSaveIntIn(Stream, placing[i], -R2MaxPageExtent, R2MaxPageExtent, kPlacingNames[i]);
    StreamSaveByte(Stream, Duplex);
    StreamSaveFlag(Stream, AutoVCenter);
    StreamSaveFlag(Stream, AutoHCenter);
    StreamSaveWord(Stream, StoredWord);
}

void TR2ReportPage::LoadFromStream(TStream* Stream)
{
    const Word version = StreamLoadWord(Stream);
    // Goes through SetName, so in the designer a name already taken by another page is dropped and
    // loading goes on.
    SetName(StreamLoadString(Stream));
    Visible = StreamLoadFlag(Stream);
    PaperSize = StreamLoadInt(Stream);
    PaperWidth = StreamLoadIntIn(Stream, 0, R2MaxPaperSize, "paper width");
    PaperHeight = StreamLoadIntIn(Stream, 0, R2MaxPaperSize, "paper height");
    Integer* const marginValues[] = {&LeftMargin, &TopMargin, &RightMargin, &BottomMargin};
    for (size_t i = 0; i < std::size(marginValues); ++i)
        *marginValues[i] = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, kMarginNames[i]);
    Orientation = StreamLoadByte(Stream);
    PrintToPrevPage = StreamLoadFlag(Stream);
    Bin = StreamLoadInt(Stream);
    ResetPageNo = StreamLoadFlag(Stream);
    NewPrintJob = StreamLoadFlag(Stream);
    // Read straight into the picture object, not through SetBackPicture, so the stored width and
    // height below are kept instead of being computed from the graphic.
    StreamLoadPicture(Stream, backPicture_.get());
    Integer* const placingValues[] = {&BackPictureLeft, &BackPictureTop, &BackPictureWidth, &BackPictureHeight};
    for (size_t i = 0; i < std::size(placingValues); ++i)
        *placingValues[i] = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, kPlacingNames[i]);
    Duplex = TR2Duplex(StreamLoadByte(Stream));
    // A version 0 stream ends after Duplex. The defaults are set first, as reading on would
    // consume bytes that belong to whatever follows the page.
    AutoVCenter = AutoHCenter = false;
    StoredWord = 0;
    if (version >= 1) {
        AutoVCenter = StreamLoadFlag(Stream);
        AutoHCenter = StreamLoadFlag(Stream);
        StoredWord = StreamLoadWord(Stream);
    }
    // Fills PrnInfo, which the room check below depends on, and replaces the paper fields just
    // read with what the printer gives. By the time the error is thrown the page already holds the
    // loaded values.
    ChangePaper(PaperSize, PaperWidth, Orientation, Bin, PaperHeight);
    if (const String problem = NoRoomText(); !problem.empty())
        throw EReadError(problem);
}

// Assigns views to the bands they lie in, then stacks the bands from the top without gaps, taking
// their views along. Returns true if a band's Top had to change.
bool TR2ReportPage::ArrangeBands()
{
    TSortList bands;
    for (TR2View* view : GetObjects()) {
        // Cleared for the bands too, so a band never has a parent here and is not shifted along
        // with another band below.
        view->ParentBand = nullptr;
        if (auto* band = dynamic_cast<TR2CustomBandView*>(view))
            bands.AddSorted(band);
    }
    for (TR2View* view : GetObjects()) {
        if (view->IsBand)
            continue;
        // A view must fit wholly between a band's top and bottom; one that sticks out has no
        // parent and stays where it is. There is no break, so among overlapping bands the last
        // wins: with bands at 0..100 and 50..150, a view at 60..90 goes to the second. This has to
        // finish before any band moves, since it compares positions.
        for (TR2CustomBandView* band : bands.Items)
            if (view->spTop() >= band->spTop() && view->spBottom() <= band->spBottom())
                view->ParentBand = band;
    }

    // The running position in 64 bits: bands as tall as a page each add up past the
    // integer range; what lies beyond it stays at its end.
    bool moved = false;
    Int64 position = 0;
    auto place = [&](TR2CustomBandView* band) {
        const Integer top = ClampToInteger(position);
        if (band->Top != top) {
            // Views keep their distance from the band's top: a band going from 120 to 100 has a
            // shift of -20, and its view at 130 lands at 110. The shift is taken before the band's
            // Top is overwritten.
            const Int64 shift = Int64(top) - band->Top;
            for (TR2View* view : GetObjects())
                if (view->ParentBand == band)
                    view->Top = ClampToInteger(view->Top + shift);
            band->Top = top;
            moved = true;
        }
        position += band->Height;
    };
    // Bands of the kinds in one call keep their order from top to bottom among themselves,
    // whatever their kind; separate calls put one kind wholly after another.
    auto placeKinds = [&](std::initializer_list<Byte> Kinds) {
        for (TR2CustomBandView* band : bands.Items)
            if (std::find(Kinds.begin(), Kinds.end(), band->BandType) != Kinds.end())
                place(band);
    };
    // One call for each kind forces title, page header, column header, in that order, even if they
    // were drawn otherwise.
    for (Byte kind : {rmbtReportTitle, rmbtPageHeader, rmbtColumnHeader})
        placeKinds({kind});
    // A single call for all the data kinds keeps them interleaved as designed, so a detail band
    // stays under its master. Bands of kinds not named in these calls are left in place and take
    // up no room.
    placeKinds({rmbtHeader, rmbtFooter, rmbtMasterData, rmbtDetailData, rmbtGroupHeader, rmbtGroupFooter});
    for (Byte kind : {rmbtColumnFooter, rmbtPageFooter, rmbtReportSummary})
        placeKinds({kind});
    return moved;
}

Int64 TR2ReportPage::PrintableWidth() const
{
    // The page width in printer pixels is brought to the margins' units first. The 64-bit type
    // keeps extreme margins from overflowing, and the result may be zero or negative: 1000 less
    // 600 and 500 gives -100.
    return Int64(FromUnits(PrnInfo.PageWidth, r2uPixels)) - LeftMargin - RightMargin;
}

Int64 TR2ReportPage::PrintableHeight() const
{
    return Int64(FromUnits(PrnInfo.PageHeight, r2uPixels)) - TopMargin - BottomMargin;
}

String TR2ReportPage::NoRoomText() const
{
    // Margins set after loading (the print settings, a program) keep the bounds a file
    // has, or the page could not be read back.
    const Integer values[] = {LeftMargin, TopMargin, RightMargin, BottomMargin};
    // Checked before the room test, since a huge negative margin would make the page look wide
    // enough.
    for (size_t i = 0; i < std::size(values); ++i)
        if (values[i] < -R2MaxPageExtent || values[i] > R2MaxPageExtent)
            return Format("The %s %d lies outside %d..%d, more than a page holds",
                          {kMarginNames[i], values[i], -R2MaxPageExtent, R2MaxPageExtent});
    // An empty text means the margins fit. Both extents must be above zero, so margins that meet
    // exactly are refused.
    if (PrintableWidth() > 0 && PrintableHeight() > 0)
        return String();
    return Format("The margins leave no room on the page: %d wide and %d high between them",
                  {PrintableWidth(), PrintableHeight()});
}

Integer TR2ReportPage::PrintableWidthPixels() const
{
    // Each margin is cut to whole pixels before it is subtracted, so the result can differ by a
    // pixel or so from converting PrintableWidth.
    return PrnInfo.PageWidth - Integer(ToUnits(LeftMargin, r2uPixels)) - Integer(ToUnits(RightMargin, r2uPixels));
}

// ---- TR2DialogPage ---------------------------------------------------------------------------

namespace {
// Screen pixels: a window is at most 32,767 pixels from the screen's corner and wide.
const char* const kDialogBoundsNames[] = {"dialog's left edge", "dialog's top edge", "dialog's width",
                                          "dialog's height"};
Integer DialogBound(Integer Value, Integer Index)
{
    // Index picks the name: 0 left, 1 top, 2 width, 3 height. The bounds equal those used by the
    // stream methods, so a value accepted here can also be saved.
    return R2CheckedInRange(Value, -R2MaxPaperSize, R2MaxPaperSize, kDialogBoundsNames[Index]);
}
}  // namespace

// Runs before the base destructor deletes the views, so the form has already let go of their
// controls.
TR2DialogPage::~TR2DialogPage() { FreeForm(); }

void TR2DialogPage::FreeForm()
{
    // Control 0 is taken each time because clearing a parent shortens the form's list. Form is
    // reset to null afterwards, so a repeated call does nothing.
    if (!Form)
        return;
    // A form frees the controls it holds, and the controls belong to the page's objects
    // (or to whoever made them): they go back to no parent first.
    while (Form->GetControlCount() > 0)
        Form->GetControls(0)->SetParent(nullptr);
    delete Form;
    Form = nullptr;
}

void TR2DialogPage::SaveToStream(TStream* Stream)
{
    StreamSaveWord(Stream, 0);
    StreamSaveString(Stream, GetName());
    StreamSaveFlag(Stream, Visible);
    StreamSaveString(Stream, Caption);
    const Integer bounds[] = {Left, Top, Width, Height};
    for (size_t i = 0; i < std::size(bounds); ++i)
        StreamSaveIntIn(Stream, bounds[i], -R2MaxPaperSize, R2MaxPaperSize, kDialogBoundsNames[i]);
    // These three are written as full integers though the style and position are kept as bytes,
    // and loading reads integers to match.
    for (Integer value : {Integer(Color), Integer(BorderStyle), Integer(Position)})
        StreamSaveInt(Stream, value);
}

void TR2DialogPage::LoadFromStream(TStream* Stream)
{
    // The version is read to move past it; there is one layout, so its value is not used.
    StreamLoadWord(Stream);
    SetName(StreamLoadString(Stream));
    Visible = StreamLoadFlag(Stream);
    Caption = StreamLoadString(Stream);
    Integer* const bounds[] = {&Left, &Top, &Width, &Height};
    for (size_t i = 0; i < std::size(bounds); ++i)
        *bounds[i] = StreamLoadIntIn(Stream, -R2MaxPaperSize, R2MaxPaperSize, kDialogBoundsNames[i]);
    Color = TColor(StreamLoadInt(Stream));
    BorderStyle = Byte(StreamLoadInt(Stream));
    Position = Byte(StreamLoadInt(Stream));
}

// Builds a new form around the controls of the page's objects, shows it modally and records a
// cancelled dialog in the report.
void TR2DialogPage::PreparePage()
{
    TR2Report* report = GetReport();
    // In a double-pass report the dialog belongs to the first pass; without this exit the user
    // would be asked twice.
    if (report && report->DoublePass && report->FinalPass)
        return;
    if (report)
        report->SetCurPage(this);
    // A form left from an earlier run gives its controls back before the new one takes them.
    FreeForm();
    Form = new TForm(nullptr);

    std::vector<TR2DialogControl*> controls;
    for (TR2View* view : GetObjects()) {
        auto* control = dynamic_cast<TR2DialogControl*>(view);
        // Other views, and dialog objects that have no control, get no place on the form and do
        // not count as a reason to show it.
        if (!control || !control->Control)
            continue;
        control->Control->SetParent(Form);
        control->Control->SetBounds(control->spLeft(), control->spTop(), control->spWidth(), control->spHeight());
        controls.push_back(control);
    }
    // With nothing to show, OnActivate is still called, so code attached to the page runs without
    // a window. This path does not touch DialogCancelled.
    if (controls.empty() || !Visible) {
        if (OnActivate)
            OnActivate(this);
        return;
    }
    // Tab orders are set once all controls have their parent, so each is placed among the full
    // set. A negative TabOrder leaves the control's own order.
    for (TR2DialogControl* control : controls)
        if (auto* windowed = dynamic_cast<TWinControl*>(control->Control); windowed && control->TabOrder >= 0)
            windowed->SetTabOrder(TTabOrder(control->TabOrder));
    Form->SetBorderStyle(TFormBorderStyle(BorderStyle));
    Form->SetCaption(Caption);
    Form->SetColor(Color);
    Form->SetBounds(Left, Top, Width, Height);
    Form->SetPosition(TPosition(Position));
    Form->OnActivate = OnActivate;
    // The progress form steps aside while the dialog is shown.
    TForm* progress = report ? report->GetProgressForm() : nullptr;
    // Remembered before hiding, so a progress form that was not visible is not brought up
    // afterwards.
    const bool progressShown = progress && progress->GetVisible();
    if (progressShown)
        progress->Hide();
    const Integer result = Form->ShowModal();
    if (progressShown)
        progress->Show();
    // Any result but mrOk cancels, including closing the window. The form stays alive after this
    // and is freed by DonePage, the next PreparePage or the destructor.
    if (result != mrOk && report)
        report->DialogCancelled = true;
}

void TR2DialogPage::DonePage()
{
    // The run is the master's: inside a composite report a member's failure stops it.
    TR2Report* report = GetReport();
    // Before the final pass the objects are kept, because the final pass does not prepare the page
    // again. They go early only if the master has been terminated; a page without a report is
    // emptied at once.
    if (report && !report->FinalPass && !report->GetMasterReport()->Terminated)
        return;
    Clear();
    FreeForm();
}

// ---- TR2Pages --------------------------------------------------------------------------------

TR2Pages::~TR2Pages() { Clear(); }

TR2CustomPage* TR2Pages::GetPages(Integer Index) const
{
    // An index out of range gives null, not an exception, so callers test the result.
    return Index >= 0 && Index < Count() ? pages_[size_t(Index)].get() : nullptr;
}

TR2CustomPage* TR2Pages::Add(TR2CustomPage* Page)
{
    // The list takes ownership: the page is destroyed by Delete, Clear or the list's destructor,
    // and the returned pointer is just for access.
    pages_.emplace_back(Page);
    return Page;
}

TR2DialogPage* TR2Pages::AddDialogPage()
{
    auto* page = new TR2DialogPage(report_);
    Add(page);
    return page;
}

TR2ReportPage* TR2Pages::AddReportPage()
{
    TR2Printer* printer = report_ ? report_->ReportPrinter() : GetDefaultReportPrinter();
    // The constructor already negotiates the paper with the printer, so a page whose paper is
    // refused throws here and never enters the list.
    auto* page = new TR2ReportPage(report_, 0, R2DefaultBin, printer->DefaultPaperHeight, printer->DefaultPaperWidth,
                                   printer->DefaultPaper);
    Add(page);
    return page;
}

Integer TR2Pages::IndexOf(const TR2CustomPage* Page) const
{
    // Compares pointers, not names; -1 means the page is not in this list.
    for (Integer i = 0; i < Count(); ++i)
        if (pages_[size_t(i)].get() == Page)
            return i;
    return -1;
}

TR2CustomPage* TR2Pages::FindPage(const String& Name) const
{
    for (const auto& page : pages_)
        if (AnsiSameText(page->GetName(), Name))
            return page.get();
    return nullptr;
}

void TR2Pages::Delete(Integer Index)
{
    // Erasing destroys the page with its objects and moves later pages down by one, so indexes
    // held elsewhere go stale. An index out of range is ignored.
    if (Index >= 0 && Index < Count())
        pages_.erase(pages_.begin() + Index);
}

void TR2Pages::Clear() { pages_.clear(); }

void PublishPageClasses()
{
    // Name is published through SetName, so the duplicate test applies to property edits as well.
    plat::Published<TR2CustomPage>()
        .Property("Name", &TR2CustomPage::GetName, &TR2CustomPage::SetName)
        .Property("Visible", &TR2CustomPage::GetVisible, &TR2CustomPage::SetVisible)
        .Property("Font", &TR2CustomPage::GetFont, &TR2CustomPage::SetFont)
        .Event("OnActivate", &TR2CustomPage::OnActivate);

    using P = TR2ReportPage;
    // The two picture positions are exposed in R2Units while the fields hold page units, hence the
    // conversions. Setting BackPicture also resets its stored width and height.
    plat::Published<P>()
        .Property("PrintToPrevPage", [](P* p) { return p->PrintToPrevPage; }, [](P* p, bool v) { p->PrintToPrevPage = v; })
        .Property("Duplex", [](P* p) { return p->Duplex; }, [](P* p, TR2Duplex v) { p->Duplex = v; })
        .Property("ResetPageNo", [](P* p) { return p->ResetPageNo; }, [](P* p, bool v) { p->ResetPageNo = v; })
        .Property("NewPrintJob", [](P* p) { return p->NewPrintJob; }, [](P* p, bool v) { p->NewPrintJob = v; })
        .Property("AutoHCenter", [](P* p) { return p->AutoHCenter; }, [](P* p, bool v) { p->AutoHCenter = v; })
        .Property("AutoVCenter", [](P* p) { return p->AutoVCenter; }, [](P* p, bool v) { p->AutoVCenter = v; })
        .Property("ShowBackPicture", [](P* p) { return p->ShowBackPicture; },
                  [](P* p, bool v) { p->ShowBackPicture = v; })
        .Property("BackPicture", &P::GetBackPicture, &P::SetBackPicture)
        .Property("BackPictureLeft", [](P* p) { return p->GetBackPicturePos(0); },
                  [](P* p, Double v) { p->SetBackPicturePos(0, v); })
        .Property("BackPictureTop", [](P* p) { return p->GetBackPicturePos(1); },
                  [](P* p, Double v) { p->SetBackPicturePos(1, v); });

    using D = TR2DialogPage;
    // The four bounds pass through DialogBound before they are stored. Style and position are
    // bytes in the page and are cast to the form's enumerations only here and when the form is
    // built.
    plat::Published<D>()
        .Property("BorderStyle", [](D* d) { return TFormBorderStyle(d->BorderStyle); },
                  [](D* d, TFormBorderStyle v) { d->BorderStyle = Byte(v); })
        .Property("Caption", [](D* d) { return d->Caption; }, [](D* d, const String& v) { d->Caption = v; })
        .Property("Color", [](D* d) { return d->Color; }, [](D* d, TColor v) { d->Color = v; })
        .Property("Left", [](D* d) { return d->Left; }, [](D* d, Integer v) { d->Left = DialogBound(v, 0); })
        .Property("Top", [](D* d) { return d->Top; }, [](D* d, Integer v) { d->Top = DialogBound(v, 1); })
        .Property("Width", [](D* d) { return d->Width; }, [](D* d, Integer v) { d->Width = DialogBound(v, 2); })
        .Property("Height", [](D* d) { return d->Height; }, [](D* d, Integer v) { d->Height = DialogBound(v, 3); })
        .Property("Position", [](D* d) { return TPosition(d->Position); },
                  [](D* d, TPosition v) { d->Position = Byte(v); });
}
