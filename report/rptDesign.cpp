#include "report/rptDesign.h"

#include "platform/core/Lists.h"
#include "report/rptReport.h"

TrptCustomDesigner::TrptCustomDesigner(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner)
    : TForm(AOwner), report_(Report), previewDesigner_(PreviewDesigner), objects_(std::make_unique<TList>()),
      selectedObjects_(std::make_unique<TList>())
{
}

TrptCustomDesigner::~TrptCustomDesigner() = default;

void TrptCustomDesigner::SetModified(bool Value)
{
    modified_ = Value;
    if (Value && report_) report_->Modified = true;
}

namespace {
// Pixels of one millimetre and the sides of a character cell, in pixels at 96 per inch.
constexpr Extended PixelsPerMM = 3.77953;
constexpr Extended CharWidth = 9.6;
constexpr Extended CharHeight = 17;
} // namespace

Extended TrptCustomDesigner::MMToUnits(Extended Value, bool Horizontal) const
{
    switch (Units) {
    case 0: return Value / 10;
    case 1: return Value / 25.4;
    case 2: return Value * 96 / 25.4;
    case 3: return Round(Value * PixelsPerMM / (Horizontal ? CharWidth : CharHeight));
    default: return 0;
    }
}

Extended TrptCustomDesigner::UnitsToMM(Extended Value, bool Horizontal) const
{
    switch (Units) {
    case 0: return Value * 10;
    case 1: return Value * 25.4;
    case 2: return Value / 96 * 25.4;
    case 3: return Round(Value) * (Horizontal ? CharWidth : CharHeight) / PixelsPerMM;
    default: return 0;
    }
}
