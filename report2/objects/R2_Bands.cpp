// The band kinds.
#include "report2/objects/R2_Bands.h"

namespace {

// The type byte and the base name of each band kind, by BandType.
struct BandKind {
    Byte ObjectType;
    const char* BaseName;
};
constexpr BandKind BandKinds[] = {
    {50, "ReportTitle"}, {51, "ReportSummary"}, {52, "PageHeader"}, {53, "PageFooter"}, {56, "Header"},
    {57, "Footer"},      {60, "MasterData"},    {61, "DetailData"}, {66, "Overlay"},    {54, "ColumnHeader"},
    {55, "ColumnFooter"}, {58, "GroupHeader"},  {59, "GroupFooter"}, {63, "CrossHeader"}, {64, "CrossData"},
    {65, "CrossFooter"},
};

}  // namespace

TR2CustomBandView::TR2CustomBandView(Byte Type) : BandType(Type)
{
    IsBand = true;
    IsCrossBand = IsCrossBandType(Type);
    if (Type < std::size(BandKinds)) {
        ObjectType = BandKinds[Type].ObjectType;
        BaseName = BandKinds[Type].BaseName;
    } else {
        BaseName = "BandView";
    }
}
