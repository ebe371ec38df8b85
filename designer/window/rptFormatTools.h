// The Text, Frame and Alignment tool bars of the designer window without their controls:
// what each formatting control does to the selected objects (told apart by the tag of
// the control), the sample format new text objects take, and the state every control
// and command of the window is put in after a change of the selection or the page.
#pragma once

#include "designer/window/rptDesgn.h"
#include "platform/core/Types.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"

#include <memory>

class TFont;
class TList;
class TrptComponent;
class TrptFrame;
class TrptPage;

// The tags of the formatting controls.
constexpr Integer fmtFontName = 0;
constexpr Integer fmtFontSize = 1;
constexpr Integer fmtBold = 2;
constexpr Integer fmtItalic = 3;
constexpr Integer fmtUnderline = 4;
constexpr Integer fmtFontColor = 5;
constexpr Integer fmtHAlignFirst = 7;    // left, center, right, block: 7 to 10
constexpr Integer fmtHAlignLast = 10;
constexpr Integer fmtVAlignFirst = 11;   // top, middle, bottom: 11 to 13
constexpr Integer fmtVAlignLast = 13;
constexpr Integer fmtFrameTop = 20;
constexpr Integer fmtFrameBottom = 21;
constexpr Integer fmtFrameLeft = 22;
constexpr Integer fmtFrameRight = 23;
constexpr Integer fmtFrameAll = 24;
constexpr Integer fmtFrameNone = 25;
constexpr Integer fmtFillColor = 26;
constexpr Integer fmtFrameColor = 27;
constexpr Integer fmtFrameStyle = 28;
constexpr Integer fmtFrameWidth = 29;
constexpr Integer fmtRotation = 30;
constexpr Integer fmtFitToGrid = 31;
constexpr Integer fmtShadow = 32;
constexpr Integer fmtStyle = 33;
constexpr Integer fmtDMPFirst = 34;      // the nine dot-matrix style bits: 34 to 42
constexpr Integer fmtDMPLast = 42;
constexpr Integer fmtFont = 43;

// The format of the last edited text object, given to the next new one: colour, font
// (not for dot-matrix text), frame, alignments, reading order and the parent-font flag.
// Until a text object is edited it holds the designer component's default font, reading
// order and parent-font flag, when a component exists.
class TSampleFormat {
public:
    TSampleFormat();
    ~TSampleFormat();
    // The sample's format to a new text object (its own parent-font flag included).
    void ApplySample(TrptCustomMemoView* Memo) const;
    // A text object's format to the sample (the sample keeps its parent-font flag).
    void SetAsSample(TrptCustomMemoView* Memo);
    TrptMemoView* GetMemo() const { return memo_.get(); }

private:
    std::unique_ptr<TrptMemoView> memo_;
};

// What the formatting controls hold when one of them is used.
struct TrptFormatValues {
    // The text of the combo box used (font name, font size, frame width).
    String Text;
    // The state of the button used.
    bool Down = false;
    // The alignments the alignment buttons stand for (see rptHAlignOfButtons).
    TrptHAlign HAlign = haLeft;
    TrptVAlign VAlign = vaTop;
    // The colour and the line style last chosen in the pickers.
    Integer Color = 0;
    TrptFrameStyle LineStyle = fsSolid;
    Integer Rotation = 0;
    // The style chosen; empty: no style.
    String StyleName;
    // The dot-matrix style item used was checked.
    bool Checked = false;
    // The font chosen in the font dialog (nil: the dialog was cancelled).
    const TFont* Font = nullptr;
    // The surface's grid steps.
    Extended GridX = 1;
    Extended GridY = 1;
};

// What a formatting action did.
struct TrptFormatResult {
    // An object changed: the window records the change.
    bool Changed = false;
    // A dialog page's colour changed: the surface's workspace takes it too.
    bool WorkspaceColor = false;
};

// The alignments of the pressed alignment buttons: left, else centre, else right, else
// block; top, else middle, else bottom.
TrptHAlign rptHAlignOfButtons(bool Left, bool Center, bool Right);
TrptVAlign rptVAlignOfButtons(bool Top, bool Middle);

// The frame a formatting control changes: a view's, a report page's, else none.
TrptFrame* rptFrameOf(TrptComponent* Object);

// Applies the action of the tag to each selected object that may be modified; text
// objects then lose their style (for the font, colour and frame tags) and give their
// format to the sample.
TrptFormatResult rptApplyFormat(Integer Tag, const TrptFormatValues& Values, TList* Selected,
                                TSampleFormat* Sample);

// Whether a text object no longer follows its style after the tag's action (the font,
// font colour and frame tags).
bool rptFormatDropsStyle(Integer Tag);
// The largest font size the font size box takes, in points.
constexpr Integer kMaxFontSize = 1638;
// Refuses the text of the font size or frame width box that is no value to apply, with
// ErptTypedNumber naming the box: a font size is a whole number of points from 1 to
// kMaxFontSize, a frame width a number from 0 to rptMaxFrameWidth (rptFrameWidthOf).
// Other tags take no number.
void rptCheckFormatText(Integer Tag, const String& Text);
// Whether the text of the font name, font size or frame width box is a value to apply:
// a name that is not blank, or a number rptCheckFormatText takes. Other tags take no
// text: always true.
bool rptFormatTextValid(Integer Tag, const String& Text);

// What the window's enabling depends on.
struct TrptEnablingInput {
    TList* Selected = nullptr;
    // The page shown (nil: the code page).
    TrptPage* Page = nullptr;
    Integer ObjectCount = 0;
    Integer UndoCount = 0;
    Integer RedoCount = 0;
    Integer PageCount = 0;
    bool Modified = false;
    TrptDesignerRestrictions Restrictions;
};

// Which controls and commands are enabled.
struct TrptEnabling {
    bool FontControls = false;     // font name and size, bold, italic, underline, font colour
    bool FontButton = false;
    bool TextAlignment = false;    // the seven text alignment buttons
    bool StyleControls = false;    // style box, highlight, rotation
    bool FrameLines = false;       // the four lines, all, none, shadow
    bool FrameLook = false;        // frame colour, style and width
    bool Fill = false;
    bool Undo = false;
    bool Redo = false;
    bool CutCopy = false;
    bool PageSettings = false;
    bool DeletePage = false;
    bool Save = false;
    bool ObjectCommands = false;   // delete, fit to grid, bring to front, send to back
    bool SelectAll = false;
    bool Edit = false;
    bool Group = false;            // group and ungroup
    bool ReportPageTools = false;  // scale box and the hand, zoom and text tools
};
TrptEnabling rptControlEnabling(const TrptEnablingInput& Input);

// What the controls show for one selected object.
struct TrptControlValues {
    String FontName;
    String FontSize;
    bool Bold = false, Italic = false, Underline = false;
    // Text objects: the pressed alignment buttons.
    bool HasTextAlignment = false;
    TrptHAlign HAlign = haLeft;
    TrptVAlign VAlign = vaTop;
    // Text objects other than dot-matrix ones: the style (empty: none).
    bool HasStyle = false;
    String StyleName;
    // Views and report pages: their frame.
    bool HasFrame = false;
    TrptFrameTypes FrameLines;
    bool Shadow = false;
    String FrameWidth;
    // The nine dot-matrix style bits (0 for other objects).
    Word DMPStyle = 0;
};
TrptControlValues rptControlValues(TrptComponent* Object);

// The status bar's description of the selection: for one object its name, with the
// dataset and field it shows, the start of its text, its band's dataset or its group
// condition; empty for no or several objects and for the page (or report) alone.
String rptSelectionDescription(TList* Selected);
