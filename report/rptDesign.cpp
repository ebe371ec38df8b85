/*
 * Keeps the state that designer windows share and converts page lengths between millimetres and
 * the designer's unit. The object list and the selection hold plain pointers, so ObjectRemoved
 * takes an object out of both before it is gone and then tells the window through ObjectsLost.
 * Page lengths are checked in two steps: rptReadPageLength turns typed text into millimetres, then
 * rptCheckPrintableArea compares the six lengths, whatever unit they were typed in.
 */
#include "report/rptDesign.h"

#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Lists.h"
#include "report/rptComponent.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cmath>

TrptCustomDesigner::TrptCustomDesigner(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner)
    : TForm(AOwner), report_(Report), previewDesigner_(PreviewDesigner), objects_(std::make_unique<TList>()),
      selectedObjects_(std::make_unique<TList>())
{
}

TrptCustomDesigner::~TrptCustomDesigner() = default;

void TrptCustomDesigner::ShowCode(Integer, Integer) { SetPage(nullptr); }

void TrptCustomDesigner::ObjectRemoved(TComponent* Object)
{
    auto* object = dynamic_cast<TrptComponent*>(Object);
    if (!object)
        return;
    // Both removals run whatever the first one finds, since a selected object can stand in both
    // lists; a negative index means it was not there.
    const bool listed = objects_->Remove(object) >= 0;
    const bool selected = selectedObjects_->Remove(object) >= 0;
    const bool page = object == page_;
    if (!listed && !selected && !page)
        return;
    if (page) {
        page_ = nullptr;
        objects_->Clear();
        selectedObjects_->Clear();
    } else if (selectedObjects_->Count() == 0 && page_) {
        selectedObjects_->Add(page_);
    }
    ObjectsLost(page);
}

void TrptCustomDesigner::ObjectsLost(bool) {}

void TrptCustomDesigner::SetModified(bool Value)
{
    modified_ = Value;
    // Clearing the flag leaves the report's own Modified as it is.
    if (Value && report_) report_->Modified = true;
}

Byte rptUnitsOf(Integer Value)
{
    // The range is tested before the value is narrowed to a Byte: 257 would otherwise wrap to 1
    // and pass for inches.
    return Byte(Value >= unCentimetres && Value <= unCharacters ? Value : unCentimetres);
}

Byte rptReadUnits(TCustomIniFile& Store)
{
    return rptUnitsOf(Store.ReadInteger(rptDesignerSettingsSection, "Units", unCentimetres));
}

Extended rptMMToUnits(Byte Units, Extended Value, bool Horizontal)
{
    switch (Units) {
    case unCentimetres: return Value / 10;
    case unInches: return Value / 25.4;
    case unPixels: return Value * rptPixelsPerInch / 25.4;
    // A horizontal 100 mm is 377.953 pixels, or 39.37 cells of 9.6, and gives 39; rptUnitsToMM
    // turns 39 back into about 99.06 mm, so a trip through characters can change a length.
    case unCharacters: return Round(Value * rptPixelsPerMM / (Horizontal ? rptCharWidth : rptCharHeight));
    default: return 0;
    }
}

Extended rptUnitsToMM(Byte Units, Extended Value, bool Horizontal)
{
    switch (Units) {
    case unCentimetres: return Value * 10;
    case unInches: return Value * 25.4;
    case unPixels: return Value / rptPixelsPerInch * 25.4;
    case unCharacters: return Round(Value) * (Horizontal ? rptCharWidth : rptCharHeight) / rptPixelsPerMM;
    default: return 0;
    }
}

Extended rptReadPageLength(const String& Text, const String& Caption, Byte Units, bool Horizontal)
{
    // The limit is cut to a whole number and lets negative lengths through as well; it is
    // rptCheckPrintableArea that refuses those.
    const Extended limit = std::trunc(rptMMToUnits(Units, rptMaxPageLengthMM, Horizontal));
    return rptUnitsToMM(Units, rptTypedNumber(Text, Caption, -limit, limit), Horizontal);
}

void rptCheckPrintableArea(const TrptPageField& Width, const TrptPageField& Height, const TrptPageField& Left,
                           const TrptPageField& Top, const TrptPageField& Right, const TrptPageField& Bottom)
{
    auto refuse = [](const char* Name, std::initializer_list<TVarRec> Args) {
        return EConvertError(Format(GetResources()->Get(Name), Args));
    };
    for (const TrptPageField* side : {&Width, &Height})
        if (side->MM <= 0) throw refuse("peNotPositive", {rptFieldName(side->Caption), side->Text});
    for (const TrptPageField* margin : {&Left, &Top, &Right, &Bottom})
        if (margin->MM < 0) throw refuse("peTooSmall", {rptFieldName(margin->Caption), margin->Text, "0"});
    auto checkRoom = [&](const TrptPageField& Side, const TrptPageField& First, const TrptPageField& Second) {
        // Margins that just meet are refused too: 105 and 105 on a side of 210 leave nothing to
        // print on.
        if (First.MM + Second.MM >= Side.MM)
            throw refuse("peNoPrintArea",
                         {rptFieldName(First.Caption), rptFieldName(Second.Caption), rptFieldName(Side.Caption)});
    };
    checkRoom(Width, Left, Right);
    checkRoom(Height, Top, Bottom);
}

Extended TrptCustomDesigner::MMToUnits(Extended Value, bool Horizontal) const
{
    return rptMMToUnits(Units, Value, Horizontal);
}

Extended TrptCustomDesigner::UnitsToMM(Extended Value, bool Horizontal) const
{
    return rptUnitsToMM(Units, Value, Horizontal);
}
