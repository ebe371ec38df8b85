// The band layout of the design surface: bands stacked from the top of the page in the
// order a report prints them (page header and title first, footers and summary last,
// child bands after the band they hang from), each band starting on the first grid line
// after the one above with room for its caption strip; every object re-assigned to the
// band that holds its top edge; dialog controls put into the container controls they
// lie in. The layout pass is also where the surface's normalisations of the model live
// (horizontal bands at Left 0, vertical ones at Top 0, the bands of a multi-column page
// one column wide, aligned views placed), so that painting never changes the report.
#pragma once

#include "platform/core/Lists.h"

class TrptBand;
class TrptComponent;
class TrptPage;

// The surface settings the layout depends on.
struct TrptBandLayoutSettings {
    Byte GridType = 1;
    Extended GridY = 3.77953;
    Extended BandCaptionHeight = 0;
    Integer BandsGap = 0;
    // Bands are not stacked (objects are still re-assigned).
    bool FreeBands = false;
};

// The item of a surface object list (which holds TrptComponent pointers).
inline TrptComponent* rptListObject(TList* List, Integer Index)
{
    return static_cast<TrptComponent*>(List->Get(Index));
}

// The order key of a band in the stack.
Extended rptBandSortKey(TrptBand* Band, bool TitleBeforeHeader);

// Lays out the bands of Objects (the surface's list of every object of Page) and
// reorders the list: bands first. With Reparent false the bands only release their
// objects to the page. Answers whether a dialog control was taken out of a container
// back onto the page.
bool rptAdjustBands(TList* Objects, TrptPage* Page, const TrptBandLayoutSettings& Settings, bool Reparent);

// Grows the band to hold its objects (bottom- and client-aligned views do not count); objects
// sticking out above it are moved down into it.
void rptFitBandToObjects(TrptBand* Band);
