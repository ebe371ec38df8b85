// The object palette of the designer window, without a window: which buttons it has and
// in what order (the tools, the insert-band button, one button per registered object
// class without a category and one per category), which of them a page kind shows, the
// menu of a category, the size a new object starts with, the bands menu (its classes,
// the page bands a page may not have twice, where a new band goes), adding a child band
// and turning a finished insertion on the design surface into a new object. Also the
// buttons of the Extra Tools tool bar from the registered wizards.
#pragma once

#include "report/rptUtils.h"
#include "platform/core/Types.h"

#include <vector>

class TCustomImageList;
class TList;
class TrptBand;
class TrptChild;
class TrptComponent;
class TrptObjectCollection;
class TrptPage;
class TrptWizardCollection;

// The tag of the fixed palette buttons other than the select button.
constexpr Integer rptFixedButtonTag = 1000;

enum TrptPaletteButtonKind : Byte { pbTool, pbBands, pbObject, pbCategory };

struct TrptPaletteButton {
    TrptPaletteButtonKind Kind = pbTool;
    // Tools: the surface tool (tlSelect ...). Objects and categories: the registry index.
    Integer Tool = 0;
    Integer Tag = 0;
    Integer ImageIndex = -1;
    // The hint's resource id (tools and the band button), else the hint text.
    Integer HintId = 0;
    String Hint;
    // Objects: their page kinds; categories: those of the first class of the category.
    Byte PageKinds = 0;
};

// The palette's buttons from top to bottom: select, hand, zoom, text, format copy, insert
// band, then the classes without a category and the categories (only those with at least
// one class), each in registry order. Entries with a bitmap and no image get the bitmap
// added to Images first (from the last entry to the first) and keep the new index.
std::vector<TrptPaletteButton> rptBuildPalette(TrptObjectCollection* Registry, TCustomImageList* Images);

// Whether a page shows the button: the select button always; on the code page (nil)
// nothing else; the data page its objects only; report and dot-matrix pages the fixed
// buttons and their objects; dialog pages their objects.
bool rptPaletteButtonVisible(const TrptPaletteButton& Button, TrptPage* Page);

// The registry indexes of the classes of a category, in registry order; a dot-matrix page
// offers only the cross-tab classes and dialog components.
std::vector<Integer> rptCategoryEntries(TrptObjectCollection* Registry, const String& Category,
                                        bool DotMatrixPage);

// The hint of a registry entry: the resource string named by its hint key, else the
// class's description.
String rptObjectHint(TrptObjectCollection* Registry, Integer Index);

// The size of a new object of a class without a default size of its own, and the height
// (or width, for vertical bands) of a band from the bands menu, in page pixels, by units.
TrptFloatPoint rptDefaultObjectSize(Byte Units);
Extended rptBandInsertSize(Byte Units);
// The size the insertion of a class starts with: its own default size (read from a
// temporary object on the page), or the default object size when that is zero.
TrptFloatPoint rptInsertionSize(TClass ObjectClass, TrptPage* Page, Byte Units);

// The bands menu: the class of an item's tag (100 and up: the vertical band of tag − 100;
// nil for an unknown tag) and whether the item is enabled (page bands the page has
// among its children already are not).
TClass rptBandClassOfTag(Integer Tag);
bool rptBandsItemEnabled(TrptPage* Page, Integer Tag);

// Where a band goes under the others when bands are not stacked automatically: below
// the lowest horizontal band and its caption, with a gap, on the vertical grid.
Extended rptLowestBandBottom(TrptPage* Page, Extended BandCaptionHeight, Extended GridY);

// The layout a new band is given.
struct TrptBandPlacement {
    Byte Units = 0;
    bool FreeBands = false;
    Extended BandCaptionHeight = 0;
    Extended GridY = 1;
};
// A new band of the tag's class on the page, uniquely named and placed: a horizontal
// band at the bottom (with free bands) or at the end of the stack, a vertical band at
// the left. Nil for an unknown tag.
TrptBand* rptInsertBand(TrptPage* Page, Integer Tag, const TrptBandPlacement& Placement);

// Whether a child band may be added to the object: a band other than a column footer
// or an overlay.
bool rptChildBandAllowed(TrptComponent* Object);
// A new child band of Band placed between it and its former child.
TrptChild* rptAddChildBand(TrptBand* Band, const TrptBandPlacement& Placement);

// What the surface hands over when an insertion is finished.
struct TrptInsertion {
    TClass ObjectClass = nullptr;
    Word Flags = 0;
    // Left, Top, Width, Height in page pixels (in Left, Top, Right, Bottom).
    TrptFloatRect Rect;
};
// Makes the inserted object on the page through the class's designer constructor with
// the entry's flags, with the insertion's bounds and a unique name, and adds it to the
// first container of Objects that takes it and holds it entirely, else to Objects. A
// text object inserted on the data page is not drawn as printed. Nil when nothing is to
// be made (no class, or an empty rectangle).
TrptComponent* rptMakeInsertedObject(TrptPage* Page, TList* Objects, const TrptInsertion& Insertion);
// Whether the insertion goes on with the same class after an object was made: lines
// are drawn one after the other.
bool rptInsertionContinues(TClass ObjectClass);

// A button of the Extra Tools tool bar: the wizard's registry index, its image in the
// designer's button images and its description.
struct TrptWizardButton {
    Integer Tag = 0;
    Integer ImageIndex = -1;
    String Hint;
};
std::vector<TrptWizardButton> rptWizardButtons(TrptWizardCollection* Registry);
