// What the objects of a report ask of the designer that edits it: the zoom it shows the
// page at, the page it shows, its selection, the edits it forbids on every object, the
// notifications around an edit and the dialogs it opens. The designer lives outside this
// library; while it edits a report it is the report's Designer (and the report is
// Designing), and it clears that pointer before it goes.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TR2CustomPage;
class TR2View;

// The designer's dialogs an object's editor or menu item opens.
enum class TR2DesignerDialog {
    TextEditor,      // the text of a text object
    DisplayFormat,   // the display format of a text object
    Font,            // the font of a text object
    CalcOptions,     // the aggregate of a calculated text object
    PictureEditor,   // the picture of a picture object
};

// The bits of the designer's own restriction set: while one is set, no object may change
// (r2drDontModify), change its size (r2drDontSize) or move (r2drDontMove).
enum : Integer { r2drDontModify = 1, r2drDontSize = 2, r2drDontMove = 3 };

// The font sizes a designer offers by name: the 13 Chinese type sizes from the largest
// ("初号") to the smallest ("六号"), then the point sizes from 5 to 72.
extern const char* const R2FontSizeNames[32];

class TR2Designer {
public:
    virtual ~TR2Designer() = default;

    // The zoom the page is shown at, in percent.
    virtual Integer Zoom() const = 0;
    // The page shown.
    virtual TR2CustomPage* Page() const = 0;
    // The objects selected (each with Selected set while it is).
    virtual std::vector<TR2View*> Selection() const = 0;
    // The designer's own restriction set: bit r2drDontModify and the others above.
    virtual Byte Restrictions() const = 0;
    // Around every change an object's menu item makes to the selection.
    virtual void BeforeChange() = 0;
    virtual void AfterChange() = 0;
    virtual void ShowDialog(TR2DesignerDialog Dialog, TR2View* View) = 0;
};
