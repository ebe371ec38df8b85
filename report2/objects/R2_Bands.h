// Bands as the objects on them see them: the sixteen band kinds with their kind code,
// type byte and base name, the dataset a data band walks and its record counters.
#pragma once

#include "report2/objects/R2_Class.h"

class TR2Dataset;

// The band kinds (BandType); 16 and 17 have no class of their own (17: the page's band
// of the objects that lie in no band).
enum TR2BandType : Byte {
    rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtPageFooter, rmbtHeader, rmbtFooter,
    rmbtMasterData, rmbtDetailData, rmbtOverlay, rmbtColumnHeader, rmbtColumnFooter, rmbtGroupHeader,
    rmbtGroupFooter, rmbtCrossHeader, rmbtCrossData, rmbtCrossFooter, rmbtChild, rmbtNone,
};

class TR2CustomBandView : public TR2ReportView {
    TALO_CLASS(TR2CustomBandView, TR2ReportView)
public:
    explicit TR2CustomBandView(Byte Type = rmbtNone);

    bool UsesMemo() override { return false; }
    // Bands are drawn only by a designer, which this system does not contain.
    void Draw(TCanvas* /*ACanvas*/) override {}

    Byte BandType;
};

class TR2Band : public TR2CustomBandView {
    TALO_CLASS(TR2Band, TR2CustomBandView)
public:
    explicit TR2Band(Byte Type = rmbtNone) : TR2CustomBandView(Type) {}

    // The record numbers text objects read: within the group or master record, and
    // through the whole walk.
    Integer LineNo = 1;
    Integer LineThroughNo = 1;
    // The dataset the band walks during a run.
    TR2Dataset* Dataset = nullptr;
};

#define R2_BAND_KIND(Class, Parent, Kind)                         \
    class Class : public Parent {                                 \
        TALO_CLASS(Class, Parent)                                 \
    public:                                                       \
        Class() : Parent(Kind) {}                                 \
                                                                  \
    protected:                                                    \
        explicit Class(Byte Type) : Parent(Type) {}               \
    };

R2_BAND_KIND(TR2BandReportTitle, TR2Band, rmbtReportTitle)
R2_BAND_KIND(TR2BandReportSummary, TR2Band, rmbtReportSummary)
R2_BAND_KIND(TR2BandPageHeader, TR2Band, rmbtPageHeader)
R2_BAND_KIND(TR2BandPageFooter, TR2Band, rmbtPageFooter)
R2_BAND_KIND(TR2BandHeader, TR2Band, rmbtHeader)
R2_BAND_KIND(TR2BandFooter, TR2Band, rmbtFooter)
R2_BAND_KIND(TR2BandMasterData, TR2Band, rmbtMasterData)
R2_BAND_KIND(TR2BandDetailData, TR2BandMasterData, rmbtDetailData)
R2_BAND_KIND(TR2BandOverlay, TR2Band, rmbtOverlay)
R2_BAND_KIND(TR2BandColumnHeader, TR2Band, rmbtColumnHeader)
R2_BAND_KIND(TR2BandColumnFooter, TR2Band, rmbtColumnFooter)
R2_BAND_KIND(TR2BandGroupHeader, TR2Band, rmbtGroupHeader)
R2_BAND_KIND(TR2BandGroupFooter, TR2Band, rmbtGroupFooter)
R2_BAND_KIND(TR2BandCrossHeader, TR2Band, rmbtCrossHeader)
R2_BAND_KIND(TR2BandCrossData, TR2Band, rmbtCrossData)
R2_BAND_KIND(TR2BandCrossFooter, TR2Band, rmbtCrossFooter)

#undef R2_BAND_KIND

// Whether the kind is one of the three vertical (cross-tab) kinds.
inline bool IsCrossBandType(Byte Type)
{
    return Type == rmbtCrossHeader || Type == rmbtCrossData || Type == rmbtCrossFooter;
}
