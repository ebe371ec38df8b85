/*
 * Keeps a report page's paper in millimetres and derives its pixel size from it, links pages with
 * the subreports that show them, and publishes the properties by which pages are saved and loaded.
 * The paper setters call UpdateDimensions, so Width and Height follow the paper. AlignChildren
 * borrows Width and Height for the printable area and then puts the paper's size back. Page and
 * subreport point at each other without ownership: SetPage keeps the two sides in step, and the
 * destructors and Notification clear the pointers when one side goes. Some setters overwrite what
 * others set, so the order of loading counts.
 */
#include "report/rptPages.h"

#include "report/rptPrinter.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptPictureView.h"
#include "report/rptPrinter.h"
#include "report/rptResources.h"

#include <utility>

TrptDataPage::TrptDataPage(TComponent* AOwner) : TrptPage(AOwner)
{
    SetWidth(1000);
    SetHeight(1000);
}

String TrptDataPage::TypeCaption()
{
    return GetResources()->Get("obDataPage");
}

// ---------------------------------------------------------------------------------------
// TrptReportPage

TrptReportPage::TrptReportPage(TComponent* AOwner)
    : TrptPage(AOwner)
    , orientation_(poPortrait)
    , columnPositions_(std::make_unique<TStringList>())
    , background_(std::make_unique<TrptPictureView>(nullptr))
    , dataSet_(this)
    , hGuides_(std::make_unique<TStringList>())
    , vGuides_(std::make_unique<TStringList>())
{
    NameStem = "Page";
    background_->SetColor(clTransparent);
    // Reads orientation_, which the initializer list has already set to portrait, so the sides are
    // not swapped. The call is virtual, but inside a constructor it runs this class's version, not
    // an override.
    SetPaperSize(9);
}

TrptReportPage::~TrptReportPage()
{
    // The bands go while the page is whole: a subreport on them may show this page.
    TrptComponent::Clear();
    // A subreport that sat on this page has already unlinked itself during Clear, through
    // SetPage(nullptr), which writes subreport_; that member must therefore still be alive at that
    // time. What is left here is a subreport placed elsewhere. Further subreports showing the page
    // are not reached by this pointer and clear theirs in Notification.
    if (subreport_)
        subreport_->page_ = nullptr;
}

String TrptReportPage::TypeCaption()
{
    return GetResources()->Get("obRepPage");
}

// Both sides are rounded to whole pixels: 210 by 297 mm gives 793.70 and 1122.52, so the page
// becomes 794 by 1123.
void TrptReportPage::UpdateDimensions()
{
    SetWidth(Extended(Round(paperWidth_ * rpt01cm)));
    SetHeight(Extended(Round(paperHeight_ * rpt01cm)));
}

void TrptReportPage::SetPaperWidth(Extended Value)
{
    paperWidth_ = rptRound8(Value);
    // There is no test for an unchanged value: setting the width the page already has still turns
    // a standard paper number into 256. Code that needs to keep the number uses
    // SetSizeAndDimensions or sets the number last.
    paperSize_ = 256;
    UpdateDimensions();
}

void TrptReportPage::SetPaperHeight(Extended Value)
{
    paperHeight_ = rptRound8(Value);
    paperSize_ = 256;
    UpdateDimensions();
}

void TrptReportPage::SetPaperSize(Integer Value)
{
    // The number is kept even when the table does not know it; the sides then stay as they were
    // and UpdateDimensions merely repeats the pixel size.
    paperSize_ = Value;
    Integer width = 0;
    Integer height = 0;
    // The table gives tenths of a millimetre for upright paper: 2100 by 2970 becomes 210 by 297
    // mm. On a landscape page the sides are swapped to 297 by 210, so orientation_ has to be right
    // before this runs.
    if (Value < 256 && plat::StandardPaperSize(Value, width, height)) {
        paperWidth_ = width / 10.0;
        paperHeight_ = height / 10.0;
        if (orientation_ == poLandscape)
            std::swap(paperWidth_, paperHeight_);
    }
    UpdateDimensions();
}

// Takes the sides as given and does not look at orientation_: a caller with a landscape page
// passes them already turned. Unlike the single setters it keeps ASize as the paper number.
void TrptReportPage::SetSizeAndDimensions(Integer ASize, Extended AWidth, Extended AHeight)
{
    paperSize_ = ASize;
    paperWidth_ = rptRound8(AWidth);
    paperHeight_ = rptRound8(AHeight);
    UpdateDimensions();
}

void TrptReportPage::SetDefaults()
{
    leftMargin_ = topMargin_ = rightMargin_ = bottomMargin_ = 10;
    if (TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter()) {
        // The field is set directly because SetOrientation would swap the old sides and turn the
        // margins; the printer's own sides replace both in the next step.
        orientation_ = printer->GetDefaultOrientation();
        SetSizeAndDimensions(printer->GetDefaultPaper(), printer->GetDefaultPaperWidth(),
                             printer->GetDefaultPaperHeight());
    } else {
        // Without a current printer the page keeps its paper and orientation, and just the margins
        // change.
        UpdateDimensions();
    }
}

// Setting the orientation the page already has changes nothing, so repeated calls do not swap the
// sides again. The paper number stays, since the sheet is the same one turned.
void TrptReportPage::SetOrientation(TPrinterOrientation Value)
{
    if (Value != orientation_) {
        std::swap(paperWidth_, paperHeight_);
        // The old margins are copied first because each assignment below overwrites one that
        // another still needs. Left 10, top 20, right 30, bottom 40 become left 20, top 30, right
        // 40, bottom 10 in landscape; going back to portrait restores the first four exactly.
        const Extended left = leftMargin_, top = topMargin_, right = rightMargin_, bottom = bottomMargin_;
        if (Value == poLandscape) {
            leftMargin_ = top;
            rightMargin_ = bottom;
            topMargin_ = right;
            bottomMargin_ = left;
        } else {
            leftMargin_ = bottom;
            rightMargin_ = top;
            topMargin_ = left;
            bottomMargin_ = right;
        }
        UpdateDimensions();
    }
    orientation_ = Value;
}

void TrptReportPage::SetColumns(Integer Value)
{
    // Each column has its position: a count beyond any page (from a damaged file, or a
    // script) would take the memory of as many.
    if (Value > kMaxPageColumns)
        throw ERangeError(GetResources()->Get("clTooManyColumns"), {kMaxPageColumns, Value});
    // Zero or a negative count is stored too, but leaves the position list empty and columnWidth_
    // at its former value, and so avoids the division by zero below.
    columns_ = Value;
    columnPositions_->Clear();
    if (Value <= 0)
        return;
    // Uses the paper and margins of this moment; changing them later does not divide the columns
    // again. Paper of 210 mm with side margins of 10 and two columns gives a width of 95 and the
    // positions 0 and 95, measured from the left margin.
    columnWidth_ = (paperWidth_ - leftMargin_ - rightMargin_) / Value;
    for (Integer i = 0; i < Value; ++i)
        columnPositions_->Add(FloatToStr(i * columnWidth_));
}

TStrings* TrptReportPage::GetColumnPositions() const
{
    return columnPositions_.get();
}

// Copies the lines as given. SetColumns builds the list anew, so positions of one's own have to be
// set after the column count.
void TrptReportPage::SetColumnPositions(TStrings* Value)
{
    columnPositions_->Assign(*Value);
}

void TrptReportPage::SetPageCount(Integer Value)
{
    if (Value > kMaxPageCount)
        throw ERangeError(GetResources()->Get("clTooManyPageCopies"), {kMaxPageCount, Value});
    if (Value >= 1)
        pageCount_ = Value;
}

TPicture* TrptReportPage::GetBackPicture() const
{
    return background_->GetPicture();
}

void TrptReportPage::SetBackPicture(TPicture* Value)
{
    background_->SetPicture(Value);
}

Integer TrptReportPage::GetColor() const
{
    return background_->GetColor();
}

void TrptReportPage::SetColor(Integer Value)
{
    background_->SetColor(Value);
}

TrptFrame* TrptReportPage::GetFrame() const
{
    return background_->GetFrame();
}

void TrptReportPage::SetFrame(TrptFrame* Value)
{
    background_->SetFrame(Value);
}

void TrptReportPage::DrawBackground(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                    Extended OffsetY)
{
    // The bounds are set before the visibility test, so the background object has the size of the
    // printable area even when nothing is drawn.
    background_->SetBounds(0, 0, (paperWidth_ - leftMargin_ - rightMargin_) * rpt01cm,
                           (paperHeight_ - topMargin_ - bottomMargin_) * rpt01cm);
    if (!BackPictureVisible || (Printing && !BackPicturePrintable))
        return;
    // The background is an object of its own and does not see the page's Printing flag; it is lent
    // the flag for this one drawing.
    background_->Printing = Printing;
    // The bounds start at 0, so the margins enter through the offset, scaled here because offsets
    // are in device pixels: a left margin of 10 mm at ScaleX 2 moves the picture by 10 * 3.77953 *
    // 2, about 75.6 pixels.
    background_->Draw(Canvas, ScaleX, ScaleY, OffsetX + leftMargin_ * rpt01cm * ScaleX,
                      OffsetY + topMargin_ * rpt01cm * ScaleY);
    background_->Printing = false;
}

TStrings* TrptReportPage::GetHGuides() const
{
    return hGuides_.get();
}

void TrptReportPage::SetHGuides(TStrings* Value)
{
    hGuides_->Assign(*Value);
}

TStrings* TrptReportPage::GetVGuides() const
{
    return vGuides_.get();
}

void TrptReportPage::SetVGuides(TStrings* Value)
{
    vGuides_->Assign(*Value);
}

void TrptReportPage::ClearGuides()
{
    hGuides_->Clear();
    vGuides_->Clear();
}

TrptComponent* TrptReportPage::FindBand(TClass BandClass) const
{
    for (Integer i = 0; i < ChildCount(); ++i)
        if (Child(i)->InheritsFrom(BandClass))
            return Child(i);
    return nullptr;
}

void TrptReportPage::AlignChildren()
{
    // For the alignment the page takes the size of its printable area, because children align to
    // their parent's Width and Height. Paper of 210 mm with side margins of 10 is 190 * 3.77953,
    // about 718.1 pixels wide meanwhile.
    SetWidth((paperWidth_ - leftMargin_ - rightMargin_) * rpt01cm);
    SetHeight((paperHeight_ - topMargin_ - bottomMargin_) * rpt01cm);
    TrptPage::AlignChildren();
    for (Integer i = 0; i < ChildCount(); ++i) {
        auto* band = dynamic_cast<TrptBand*>(Child(i));
        if (!band)
            continue;
        // Left and Top are read after the inherited alignment, so the band stretches from where
        // that pass left it. A band at Left 18.1 in a page 718.1 wide becomes 700 wide.
        if (band->GetVertical())
            band->SetHeight(GetHeight() - band->GetTop());
        else
            band->SetWidth(GetWidth() - band->GetLeft());
        // The band's own objects come last, since they align to the size the band has just been
        // given.
        band->AlignChildren();
    }
    // Ends the borrowed size: Width and Height are the whole paper again, as the rest of the code
    // expects.
    UpdateDimensions();
}

void TrptReportPage::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptPage::Notification(AComponent, Operation);
    if (Operation == opRemove)
        dataSet_.Removed(AComponent);
}

// ---------------------------------------------------------------------------------------
// TrptSubreport

TrptSubreport::TrptSubreport(TComponent* AOwner) : TrptView(AOwner)
{
    ObjectStyle.Exclude(osOutput);
    GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    GetFont()->SetName("Tahoma");
    GetFont()->SetSize(8);
    SetColor(12632256);
}

TrptSubreport::~TrptSubreport()
{
    // Hands the page's link on to another subreport that shows it, or clears it, so that the page
    // is not left pointing at a destroyed object.
    SetPage(nullptr);
}

String TrptSubreport::TypeCaption()
{
    return GetResources()->Get("obSubRep");
}

void TrptSubreport::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    TrptView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    Canvas->GetFont()->Assign(GetFont());
    // The name is written two device pixels inside the corner, in the font as assigned, without
    // applying ScaleX or ScaleY to it.
    Canvas->TextOut(DeviceRect.Left + 2, DeviceRect.Top + 2, GetName());
}

void TrptSubreport::SetPage(TrptReportPage* Value)
{
    TrptReportPage* old = page_;
    page_ = Value;
    // The old page is touched only if it names this subreport. When A and B both show a page that
    // names B, moving B away makes it name A, while moving A away leaves B in place. Setting the
    // same page again is harmless: the link may pass to another for a moment, and the next step
    // takes it back.
    if (old && old->subreport_ == this)
        old->subreport_ = OtherShowing(old);
    if (Value) {
        Value->subreport_ = this;
        // Other subreports may show the page too: each learns when it goes.
        Value->FreeNotification(this);
    }
}

TrptSubreport* TrptSubreport::OtherShowing(TrptReportPage* Page) const
{
    TComponent* owner = Page->GetOwner();
    // A page without an owner has no list to search, so the loop ends at once and the result is
    // nil. Subreports being destroyed are passed over, as the link would soon point at nothing.
    for (Integer i = 0; owner && i < owner->GetComponentCount(); ++i) {
        auto* other = dynamic_cast<TrptSubreport*>(owner->GetComponent(i));
        if (other && other != this && other->page_ == Page &&
            !other->GetComponentState().Contains(csDestroying))
            return other;
    }
    return nullptr;
}

void TrptSubreport::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptView::Notification(AComponent, Operation);
    // Only the subreport's side is cleared; the page is on its way out, so its subreport_ is left
    // alone.
    if (Operation == opRemove && page_ && static_cast<TComponent*>(page_) == AComponent)
        page_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Publishing

void PublishPages()
{
    RegisterEnumType<TrptDuplexMode>("TrptDuplexMode", {"dmNone", "dmVertical", "dmHorizontal", "dmSimplex"});
    // The font is saved only when the page has one of its own; a font taken from the parent is
    // left out, so that it goes on following the parent.
    plat::Published<TrptPage>()
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](TrptPage* p) { return !p->GetParentFont(); })
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true);
    plat::Published<TrptDataPage>()
        .Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight);

    // The orientation is read first and the paper number after the sizes: each writer
    // changes what the ones before it set.
    using P = TrptReportPage;
    // The margins come after the orientation too, which would otherwise turn them. Columns follows
    // the margins it divides by, and ColumnWidth and ColumnPositions follow Columns, so that saved
    // uneven columns replace the equal ones it computes. DataSet itself is not saved: DataSetName
    // carries the link.
    plat::Published<P>()
        .Property("Orientation", &P::GetOrientation, &P::SetOrientation).Default(poPortrait)
        .Property("PaperWidth", &P::GetPaperWidth, [](P* p, Extended v) { p->SetPaperWidth(v); })
        .Property("PaperHeight", &P::GetPaperHeight, [](P* p, Extended v) { p->SetPaperHeight(v); })
        .Property("PaperSize", &P::GetPaperSize, [](P* p, Integer v) { p->SetPaperSize(v); }).NoDefault()
        .Property("LeftMargin", &P::GetLeftMargin, &P::SetLeftMargin)
        .Property("TopMargin", &P::GetTopMargin, &P::SetTopMargin)
        .Property("RightMargin", &P::GetRightMargin, &P::SetRightMargin)
        .Property("BottomMargin", &P::GetBottomMargin, &P::SetBottomMargin)
        .Property("MirrorMargins", [](P* p) { return p->MirrorMargins; }, [](P* p, bool v) { p->MirrorMargins = v; })
        .Default(false)
        .Property("Columns", &P::GetColumns, &P::SetColumns).Default(0)
        .Property("ColumnWidth", &P::GetColumnWidth, &P::SetColumnWidth)
        .Property("ColumnPositions", &P::GetColumnPositions, &P::SetColumnPositions)
        .Property("Bin", [](P* p) { return p->Bin; }, [](P* p, Integer v) { p->Bin = v; }).Default(7)
        .Property("BinOtherPages", [](P* p) { return p->BinOtherPages; }, [](P* p, Integer v) { p->BinOtherPages = v; })
        .Default(7)
        .Property("BackPicture", &P::GetBackPicture, &P::SetBackPicture)
        .Property("BackPictureVisible", [](P* p) { return p->BackPictureVisible; },
                  [](P* p, bool v) { p->BackPictureVisible = v; })
        .Default(true)
        .Property("BackPicturePrintable", [](P* p) { return p->BackPicturePrintable; },
                  [](P* p, bool v) { p->BackPicturePrintable = v; })
        .Default(true)
        .Property("PageCount", &P::GetPageCount, &P::SetPageCount).Default(1)
        .Property("Color", &P::GetColor, &P::SetColor).OfType(plat::ColorTypeInfo()).Default(clTransparent)
        .Property("Frame", &P::GetFrame, &P::SetFrame)
        .Property("DataSet", &P::GetDataSet, &P::SetDataSet).Stored(false)
        .Property("DataSetName", &P::GetDataSetName, &P::SetDataSetName)
        .Property("Duplex", [](P* p) { return p->Duplex; }, [](P* p, TrptDuplexMode v) { p->Duplex = v; })
        .Default(dmNone)
        .Property("EndlessHeight", [](P* p) { return p->EndlessHeight; }, [](P* p, bool v) { p->EndlessHeight = v; })
        .Default(false)
        .Property("EndlessWidth", [](P* p) { return p->EndlessWidth; }, [](P* p, bool v) { p->EndlessWidth = v; })
        .Default(false)
        .Property("LargeDesignHeight", [](P* p) { return p->LargeDesignHeight; },
                  [](P* p, bool v) { p->LargeDesignHeight = v; })
        .Default(false)
        .Property("OutlineText", [](P* p) { return p->OutlineText; }, [](P* p, const String& v) { p->OutlineText = v; })
        .Property("PrintIfEmpty", [](P* p) { return p->PrintIfEmpty; }, [](P* p, bool v) { p->PrintIfEmpty = v; })
        .Default(true)
        .Property("PrintOnPreviousPage", [](P* p) { return p->PrintOnPreviousPage; },
                  [](P* p, bool v) { p->PrintOnPreviousPage = v; })
        .Default(false)
        .Property("ResetPageNumbers", [](P* p) { return p->ResetPageNumbers; },
                  [](P* p, bool v) { p->ResetPageNumbers = v; })
        .Default(false)
        .Property("TitleBeforeHeader", [](P* p) { return p->TitleBeforeHeader; },
                  [](P* p, bool v) { p->TitleBeforeHeader = v; })
        .Default(true)
        .Property("HGuides", &P::GetHGuides, &P::SetHGuides)
        .Property("VGuides", &P::GetVGuides, &P::SetVGuides)
        .Property("OnAfterPrint", [](P* p) { return p->OnAfterPrint; }, [](P* p, const String& v) { p->OnAfterPrint = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnBeforePrint", [](P* p) { return p->OnBeforePrint; },
                  [](P* p, const String& v) { p->OnBeforePrint = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnManualBuild", [](P* p) { return p->OnManualBuild; },
                  [](P* p, const String& v) { p->OnManualBuild = v; })
        .OfType(rptEventType("TrptNotifyEvent"));

    using S = TrptSubreport;
    plat::Published<S>()
        .Property("Page", &S::GetPage, &S::SetPage)
        .Property("PrintOnParent", [](S* s) { return s->PrintOnParent; }, [](S* s, bool v) { s->PrintOnParent = v; })
        .Default(false);
}
