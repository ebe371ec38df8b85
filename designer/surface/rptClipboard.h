// The designer's clipboard: the selected report objects travel through the system
// clipboard as report XML text after the marker "#RU3 clipboard#", one self-closing
// element per object with nothing between them (a band and its objects are siblings, the
// band first), positions relative to the copied group's top-left corner. Pictures carry
// their number in the designer's picture cache, not their graphic. Bytes above 127 are
// written as character references, so the text is plain ASCII and survives the clipboard
// of any program, another designer's included.
#pragma once

#include "platform/core/Types.h"

class TrptCustomDesigner;
class TrptPictureCache;
class TrptReport;
class TrptReportPage;

// The text that starts every designer clipboard text: the marker, a line feed and a
// carriage return.
extern const char* const rptClipboardHeader;

// A new last page of Report for a subreport to show, of the kind a new page of the
// report is (a dot-matrix page in a dot-matrix report), named and set up as new pages are.
TrptReportPage* rptNewSubreportPage(TrptReport* Report);

class TrptClipboard {
public:
    // The designer whose report, page, objects and selection the clipboard works on.
    explicit TrptClipboard(TrptCustomDesigner* ADesigner) : designer_(ADesigner) {}

    // Puts the designer's selected objects on the system clipboard.
    void Copy();
    // Makes objects of the clipboard text on the designer's page and selects those that
    // lie on the page itself (the page when none does). Objects the page cannot hold are
    // left out, as are page bands the page has already; an object goes into the last
    // pasted band that holds its top. Names stay unless the report has them already. A
    // pasted subreport gets a new page of its own (rptNewSubreportPage).
    // An element of an unknown class or a broken element ends the paste with the error;
    // the objects pasted before it stay.
    void Paste();
    // Whether the system clipboard holds designer text; never raises.
    bool PasteAvailable() const;

    // The designer's picture cache (not owned).
    TrptPictureCache* PictureCache = nullptr;

private:
    TrptCustomDesigner* designer_;
};
