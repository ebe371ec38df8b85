/*
 * Implements the behaviour bands share and registers their properties with the platform's type
 * information. One table of classes gives each listed class its kind number. Position setters
 * round to character cells on dot-matrix pages before handing over to the base component. Links to
 * a child band or a dataset are paired with a free notification, so that Notification can drop the
 * pointer when the target goes. Data bands add a private row dataset and column placement.
 * PublishBands registers the base properties first, then each class's chosen switches and own
 * flags.
 */
#include "report/rptBands.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptPages.h"
#include "report/rptResources.h"

// ---------------------------------------------------------------------------------------
// TrptBand

const std::vector<TClass>& BandClasses()
{
    // The position in this list is the kind number, so inserting or moving an entry renumbers
    // those after it: TrptMasterData is 6 and TrptGroupHeader 12. The list is built at the first
    // call, which keeps it independent of the order in which static objects are initialised.
    static const std::vector<TClass> kClasses = {
        TrptReportTitle::StaticClass(),   TrptReportSummary::StaticClass(), TrptPageHeader::StaticClass(),
        TrptPageFooter::StaticClass(),    TrptHeader::StaticClass(),        TrptFooter::StaticClass(),
        TrptMasterData::StaticClass(),    TrptDetailData::StaticClass(),    TrptSubdetailData::StaticClass(),
        TrptDataBand4::StaticClass(),     TrptDataBand5::StaticClass(),     TrptDataBand6::StaticClass(),
        TrptGroupHeader::StaticClass(),   TrptGroupFooter::StaticClass(),   TrptChild::StaticClass(),
        TrptColumnHeader::StaticClass(),  TrptColumnFooter::StaticClass(),  TrptOverlay::StaticClass(),
    };
    return kClasses;
}

// Matches by inheritance, so a class derived from a listed one gets that one's kind. TrptNullBand
// and a plain TrptDataBand match nothing and give 0, which is also the title's kind; a result of 0
// alone does not prove a report title.
Integer TrptBand::GetBandKind() const
{
    const std::vector<TClass>& table = BandClasses();
    for (Integer kind = Integer(table.size()) - 1; kind >= 0; --kind)
        if (InheritsFrom(table[size_t(kind)]))
            return kind;
    return 0;
}

String TrptBand::GetBandName() const
{
    // Both parts are four characters long, which the fixed erase length relies on. TrptDataBand4
    // becomes DataBand4 and then Data4; TrptMasterData has no second part and ends as MasterData.
    String name = ClassName();
    for (const char* part : {"Trpt", "Band"}) {
        const size_t at = name.find(part);
        if (at != String::npos)
            name.erase(at, 4);
    }
    return name;
}

String TrptBand::TypeCaption()
{
    return GetResources()->Get("obBand");
}

namespace {

// A coordinate of a band on a dot-matrix page: the nearest whole cell.
Extended SnapToCells(const TrptBand* Band, Extended Value, Extended Cell)
{
    // A band without a parent also takes this way out, since the cast of a null pointer gives
    // null. Rounding happens only when a value is set: a band placed on a dot-matrix page
    // afterwards keeps its old value until the next call of a setter.
    if (!dynamic_cast<TrptDMPPage*>(Band->GetParent()))
        return Value;
    // With a cell of 10, a value of 26 gives Round(2.6) = 3 cells and so 30.
    return Extended(Round(Value / Cell)) * Cell;
}

} // namespace

// The base setter still decides whether the rounded value is taken: while designing, a band with
// the rfDontMove restriction keeps its place. SetTop follows the same rule, and SetHeight does so
// with rfDontSize.
void TrptBand::SetLeft(Extended Value)
{
    TrptReportComponent::SetLeft(SnapToCells(this, Value, rpt1CharX));
}

void TrptBand::SetTop(Extended Value)
{
    TrptReportComponent::SetTop(SnapToCells(this, Value, rpt1CharY));
}

void TrptBand::SetHeight(Extended Value)
{
    TrptReportComponent::SetHeight(SnapToCells(this, Value, rpt1CharY));
}

void TrptBand::SetChild(TrptChild* Value)
{
    // Follows the chain that would hang below this band. If A has child B, giving B the child A
    // walks A, then B, and throws. The check comes before the assignment, so a refused call leaves
    // the old child in place, and the chains stay free of rings, which this walk needs in order to
    // end. Null skips the loop and just clears the link.
    for (TrptBand* band = Value; band; band = band->child_)
        if (band == this)
            throw Exception("Circular child reference is not allowed");
    child_ = Value;
    // Asks the child to report its destruction, also when it has another owner; Notification then
    // clears child_.
    if (Value)
        Value->FreeNotification(this);
}

void TrptBand::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptReportComponent::Notification(AComponent, Operation);
    // Only the addresses are compared, because the component is on its way out and must not be
    // used as a band any more.
    if (Operation == opRemove && child_ && static_cast<TComponent*>(child_) == AComponent)
        child_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// TrptDataBand

TrptDataBand::TrptDataBand(TComponent* AOwner)
    : TrptBand(AOwner), dataSet_(this), rowDataSet_(std::make_unique<TrptUserDataSet>(nullptr))
{
    rowDataSet_->SetRangeEnd(reCount);
}

// Defined here and not in the header, where TrptUserDataSet is only declared: the unique_ptr needs
// the complete type to delete it.
TrptDataBand::~TrptDataBand() = default;

String TrptDataBand::TypeCaption()
{
    return GetResources()->Get("obDataBand");
}

void TrptDataBand::SetRowCount(Integer Value)
{
    // Checked before anything changes, so a refused value leaves rowCount_ and the row dataset
    // agreeing on the old count.
    if (Value > kMaxBandRowCount)
        throw ERangeError(GetResources()->Get("clTooManyBandRows"), {kMaxBandRowCount, Value});
    rowCount_ = Value;
    rowDataSet_->SetRangeEndCount(Value);
}

void TrptDataBand::SetColumns(Integer Value)
{
    if (Value > kMaxPageColumns)
        throw ERangeError(GetResources()->Get("clTooManyBandColumns"), {kMaxPageColumns, Value});
    columns_ = Max(Value, 0);
}

void TrptDataBand::SetCurrentColumn(Integer Value)
{
    // Lets a caller simply pass the current column plus one. With 3 columns, 4 wraps to 1; with
    // columns_ at 0, any positive value becomes 1.
    if (Value > columns_)
        Value = 1;
    currentColumn_ = Value;
    // Tested after the wrap, so a wrapped column starts a new row as well and the lowest point is
    // measured afresh.
    if (Value == 1)
        ColumnMaxY = 0;
    // Columns count from 1: with a width of 200 and a gap of 10, column 2 stands at 210 and column
    // 1 at 0. Going through SetLeft keeps the rounding to cells on dot-matrix pages.
    SetLeft((Extended(currentColumn_) - 1) * (columnWidth_ + columnGap_));
}

void TrptDataBand::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptBand::Notification(AComponent, Operation);
    // The link drops its pointer but keeps the stored name, so GetDataSetName still has an answer
    // once the dataset is gone.
    if (Operation == opRemove)
        dataSet_.Removed(AComponent);
}

// ---------------------------------------------------------------------------------------
// TrptGroupHeader

String TrptGroupHeader::WriteChangedAttributes(TrptComponent* Ref)
{
    String out = TrptBand::WriteChangedAttributes(Ref);
    if (DrillDown)
        out += " Tag=\"" + IntToStr(RowThroughNo) + "\"";
    return out;
}

// ---------------------------------------------------------------------------------------
// Publishing

namespace {

// The common band switches a class publishes, in this order.
enum BandSwitch : unsigned {
    // Each switch is a bit of its own, so that a class's set can be written with | and passed as
    // one number.
    AllowSplit = 1,
    Child = 2,
    KeepChild = 4,
    OutlineText = 8,
    PrintChildIfInvisible = 16,
    StartNewPage = 32,
    Stretched = 64,
};

// The accessors belong to TrptBand but are registered on C, so a switch shows up just on the
// classes that ask for it. The order of the tests fixes the publishing order, whatever the order
// in the mask. A declared default has to agree with the field's initial value in TrptBand: a
// writer may leave out a value equal to its default, and the reader then keeps the initial one.
template <class C>
plat::Published<C>& PublishSwitches(plat::Published<C>& p, unsigned switches)
{
    using B = TrptBand;
    if (switches & AllowSplit)
        p.Property("AllowSplit", &B::GetAllowSplit, &B::SetAllowSplit).Default(false);
    if (switches & Child)
        p.Property("Child", &B::GetChild, &B::SetChild);
    if (switches & KeepChild)
        p.Property("KeepChild", &B::GetKeepChild, &B::SetKeepChild).Default(false);
    if (switches & OutlineText)
        p.Property("OutlineText", &B::GetOutlineText, &B::SetOutlineText);
    if (switches & PrintChildIfInvisible)
        p.Property("PrintChildIfInvisible", &B::GetPrintChildIfInvisible, &B::SetPrintChildIfInvisible)
            .Default(false);
    if (switches & StartNewPage)
        p.Property("StartNewPage", &B::GetStartNewPage, &B::SetStartNewPage).Default(false);
    if (switches & Stretched)
        p.Property("Stretched", &B::GetStretched, &B::SetStretched).Default(false);
    return p;
}

// Returns the publisher so that a class can chain its own properties after the common switches.
template <class C>
plat::Published<C> PublishBand(unsigned switches)
{
    plat::Published<C> p;
    PublishSwitches(p, switches);
    return p;
}

// Expands to three arguments of Property: the name, a getter and a setter for a public field. The
// name is the field's own spelling, so renaming a field also renames the published property.
#define TALO_FLAG(Cls, Field)                                                                  \
    #Field, [](Cls* b) { return b->Field; }, [](Cls* b, bool v) { b->Field = v; }

} // namespace

void PublishBands()
{
    using B = TrptBand;
    // Font is stored only while ParentFont is off, because SetFont turns ParentFont off and a
    // stored font would detach the band from its parent's. The events are strings naming script
    // procedures; OfType gives them an event type in place of plain text.
    plat::Published<B>()
        .Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight)
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](B* b) { return !b->GetParentFont(); })
        .Property("ParentFont", &TrptComponent::GetParentFont, &TrptComponent::SetParentFont).Default(true)
        .Property("Restrictions", &TrptComponent::GetRestrictions, &TrptComponent::SetRestrictions)
        .Default(TrptRestrictions{})
        .Property("Vertical", &B::GetVertical, &B::SetVertical).Default(false)
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true)
        .Property("OnAfterCalcHeight", [](B* b) { return b->OnAfterCalcHeight; },
                  [](B* b, const String& v) { b->OnAfterCalcHeight = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnAfterPrint", [](B* b) { return b->OnAfterPrint; }, [](B* b, const String& v) { b->OnAfterPrint = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnBeforePrint", [](B* b) { return b->OnBeforePrint; },
                  [](B* b, const String& v) { b->OnBeforePrint = v; })
        .OfType(rptEventType("TrptNotifyEvent"));

    // The widest common set, which lacks only OutlineText; data bands and group headers add that
    // one below.
    const unsigned title = AllowSplit | Child | KeepChild | PrintChildIfInvisible | StartNewPage | Stretched;
    PublishBand<TrptReportTitle>(title);
    PublishBand<TrptReportSummary>(title);
    PublishBand<TrptPageHeader>(Child | PrintChildIfInvisible | Stretched)
        .Property(TALO_FLAG(TrptPageHeader, PrintOnFirstPage)).Default(true);
    // An empty mask: a page footer publishes none of the common switches, so no child band or
    // stretching either.
    PublishBand<TrptPageFooter>(0)
        .Property(TALO_FLAG(TrptPageFooter, PrintOnFirstPage)).Default(true)
        .Property(TALO_FLAG(TrptPageFooter, PrintOnLastPage)).Default(true);
    PublishBand<TrptHeader>(title).Property(TALO_FLAG(TrptHeader, ReprintOnNewPage)).Default(false);
    // The same set without StartNewPage; group footers use it too.
    PublishBand<TrptFooter>(AllowSplit | Child | KeepChild | PrintChildIfInvisible | Stretched);

    using D = TrptDataBand;
    // DataSet is never stored: DataSetName carries the link, and setting it looks the dataset up
    // again through FindDataSet. RowCount and Columns go through their setters, so their upper
    // limits hold for values set by way of the properties too.
    PublishBand<D>(title | OutlineText)
        .Property("Columns", &D::GetColumns, &D::SetColumns).Default(0)
        .Property("ColumnWidth", &D::GetColumnWidth, &D::SetColumnWidth)
        .Property("ColumnGap", &D::GetColumnGap, &D::SetColumnGap)
        .Property("DataSet", &D::GetDataSet, &D::SetDataSet).Stored(false)
        .Property("DataSetName", &D::GetDataSetName, &D::SetDataSetName)
        .Property(TALO_FLAG(D, FooterAfterEach)).Default(false)
        .Property(TALO_FLAG(D, KeepFooter)).Default(false)
        .Property(TALO_FLAG(D, KeepHeader)).Default(false)
        .Property(TALO_FLAG(D, KeepTogether)).Default(false)
        .Property(TALO_FLAG(D, PrintIfDetailEmpty)).Default(false)
        .Property("RowCount", &D::GetRowCount, &D::SetRowCount).Default(0)
        .Property("OnMasterDetail", [](D* d) { return d->OnMasterDetail; },
                  [](D* d, const String& v) { d->OnMasterDetail = v; })
        .OfType(rptEventType("TrptNotifyEvent"));

    using G = TrptGroupHeader;
    // Condition has no declared default, unlike the flags after it, each of which starts as false
    // in the class.
    PublishBand<G>(title | OutlineText)
        .Property("Condition", [](G* g) { return g->Condition; }, [](G* g, const String& v) { g->Condition = v; })
        .Property(TALO_FLAG(G, DrillDown)).Default(false)
        .Property(TALO_FLAG(G, ExpandDrillDown)).Default(false)
        .Property(TALO_FLAG(G, ShowFooterIfDrillDown)).Default(false)
        .Property(TALO_FLAG(G, KeepTogether)).Default(false)
        .Property(TALO_FLAG(G, ReprintOnNewPage)).Default(false)
        .Property(TALO_FLAG(G, ResetPageNumbers)).Default(false);
    PublishBand<TrptGroupFooter>(AllowSplit | Child | KeepChild | PrintChildIfInvisible | Stretched)
        .Property(TALO_FLAG(TrptGroupFooter, HideIfSingleDataRecord)).Default(false);
    PublishBand<TrptChild>(title);
    PublishBand<TrptColumnHeader>(Child | Stretched);
    PublishBand<TrptOverlay>(0).Property(TALO_FLAG(TrptOverlay, PrintOnTop)).Default(false);
}
