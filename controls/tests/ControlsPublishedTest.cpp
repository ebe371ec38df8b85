// The names every class of the library publishes, with their defaults, and the form streams
// of its components: a form that sets every published property reads back what it wrote.
#include "ControlsTestSupport.h"

#include "controls/FarLine.h"
#include "controls/TFlatPanelUnit.h"
#include "controls/UiBckgnd.h"
#include "controls/UiBorder.h"
#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiCommon.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "controls/UiSplit.h"
#include "controls/UiStatus.h"
#include "controls/UiTabs.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using plat::test::PlatformScope;
using plat::test::PublishedNames;

namespace {

using Names = plat::test::NameList;
using plat::test::operator+;

// ---- the names, as the documentation of each class lists them ----

const Names kAllSides = {"BorderSides=[sdLeft,sdTop,sdRight,sdBottom]"};
// In these lists an entry with an equals sign gives a name and its default, as in BevelWidth=1,
// and a bare entry such as FrameController gives the name alone. This pair is joined into the
// frames, the edit fields, the glyph buttons and the status panes, so a change here reaches all of
// those tables.
const Names kControllerLink = {"FrameController", "FrameControllerNotifications=65535"};
// Kept apart from the click and move events because classes take one list without the other: the
// label and the status panes add this one alone, while the flat panel, the line and the tab sheet
// add only kMouseEvents.
const Names kMouseEnterLeave = {"OnMouseEnter", "OnMouseLeave"};
// OnClick and OnDblClick are part of this list. A class that publishes fewer of these events, as
// the glyph check box does without OnDblClick, has to spell its names out instead of adding the
// list.
const Names kMouseEvents = {"OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"};
// Dragging only. The docking pair OnStartDock and OnEndDock is written out in the button and edit
// lists, because the border, the flat panel and the line take the drag events without it.
const Names kDragEvents = {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag"};
const Names kKeyEvents = {"OnKeyDown", "OnKeyPress", "OnKeyUp"};

// The frame of labels, borders and panels (the outer style differs).
Names Frames(const char* outer)
{
    // The list is nine entries of its own plus the border sides and the two controller names,
    // twelve in all. Starting with a String makes the plus sign join text, since two plain
    // character pointers cannot be added: "fsRaised" gives BorderOuter=fsRaised. The namespace
    // constants below call this while they are being initialised, so kAllSides and kControllerLink
    // must stay defined above them.
    return Names{"BevelWidth=1", "BorderWidth=0", "BorderColor=clBtnFace", "BorderHighlight=clBtnHighlight",
                 "BorderShadow=clBtnShadow", "BorderInner=fsNone", String("BorderOuter=") + outer,
                 "FlatColor=clBtnShadow", "FlatColorAdjustment=30"} +
           kAllSides + kControllerLink;
}

// Shared by the panel, the group box, the status bar and the size panel. The size panel publishes
// two further gradient properties, which its own row adds, so they must not move in here.
const Names kGradients = {"GradientColorStyle=gcsSystem", "GradientColorStart=clWhite", "GradientColorStop=clBtnFace",
                          "GradientDirection=gdHorizontalEnd"};

// What the panel publishes of its own besides its frame and gradient.
const Names kPanelOwn = {"Alignment=taCenter", "FullRepaint=True", "Locked=False", "AlignmentVertical=avCenter",
                         "GridColor=clBtnShadow", "GridStyle=gsDots", "GridXSize=8", "GridYSize=8",
                         "PaintClientArea=True", "ShowDockClientCaptions=True", "ShowGrid=False", "TextMargin=0",
                         "TextMarginVertical=0", "Transparent=False", "VisualStyle=vsWinXP", "WordWrap=True",
                         "OnMouseEnter", "OnMouseLeave", "OnPaint", "Color=clBtnFace", "ParentColor=False"};
// Constants of one source file are initialised from top to bottom, so this sum has to stay below
// the lists it adds up. Moved above them it would read lists that are not yet built.
const Names kPanel = Frames("fsRaised") + kGradients + kPanelOwn;
// Differs from kPanel in a single entry, BorderOuter=fsNone instead of fsRaised. It is built
// separately because adding a second BorderOuter to kPanel would leave two contradicting defaults
// in one table.
const Names kSizePanel = Frames("fsNone") + kGradients + kPanelOwn;

// The state colours and the flat frame of edits, combo boxes and list boxes.
const Names kFieldFrame = Names{"DisabledColor=clBtnFace", "FocusColor=clWindow", "FrameVisible=False",
                                "FrameStyle=fsFlat", "FrameColor=clBtnShadow", "FrameHotTrack=False",
                                "FrameHotStyle=fsFlatBold", "FrameHotColor=clBtnShadow",
                                "FrameSides=[sdLeft,sdTop,sdRight,sdBottom]", "FramingPreference=fpXPThemes"} +
                          kControllerLink;
// Not part of kFieldFrame because the list box has the flat frame but not these two colours. Its
// row adds kFieldFrame and then gives this list as names that must not be published, while edits,
// combo boxes and glyph buttons add it to what they do publish.
const Names kReadOnlyColors = {"ReadOnlyColor=clInfoBk", "ReadOnlyColorOnFocus=False"};

// The caption style of buttons, check boxes and radio buttons.
const Names kCaptionStyle = {"HotTrack=False", "HotTrackColor=$00149BF0", "HotTrackColorType=htctActual",
                             "HighlightColor=clHighlight", "TextStyle=tsNormal", "LightTextStyle=False",
                             "TextHighlightColor=clBtnHighlight", "TextShadowColor=clBtnShadow",
                             "TextShadowDepth=2"};

// These are bare names with no default stated. The glyph buttons do not build on this list, since
// they state a default for ParentColor and their TabStop differs between the check box and the
// radio button.
const Names kButtonFramework = Names{"Action", "Align", "Anchors", "BiDiMode", "Caption", "Constraints",
                                     "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "HelpContext",
                                     "Hint", "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint",
                                     "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick",
                                     "OnContextPopup", "OnEndDock", "OnEnter", "OnExit", "OnMouseDown",
                                     "OnMouseMove", "OnMouseUp", "OnStartDock"} +
                               kDragEvents + kKeyEvents;

// The plain button uses this list as it stands and the bitmap button adds its glyph, kind and
// image names to it. A property given to the plain button alone therefore cannot be entered here
// without also being expected of the bitmap button.
const Names kButton = kButtonFramework +
                      Names{"Width=75", "Height=25", "Color=clBtnFace", "Alignment=taCenter",
                            "AlignmentVertical=avCenter", "Default=False", "Cancel=False", "ModalResult=0",
                            "GroupIndex=0", "Down=False", "AllowAllUp=False", "FrameColor=cl3DDkShadow",
                            "ThemeAware=True", "ShowDownPattern=True", "ShowFocusRect=True",
                            "DropDownOnEnter=True"} +
                      kCaptionStyle + kMouseEnterLeave;

// Holds what the check box and the radio button have in common. TabStop is left out on purpose,
// because the radio button starts with False and the check box with True, and each row states its
// own. OnDblClick is added by the radio button's row alone.
const Names kGlyphButton = Names{"Action", "Align", "Anchors", "BiDiMode", "Caption", "Color=clWindow",
                                 "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "Height",
                                 "HelpContext", "Hint", "ParentBiDiMode", "ParentColor=True", "ParentFont",
                                 "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "Visible", "Width",
                                 "OnClick", "OnContextPopup", "OnEndDock", "OnEnter", "OnExit", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnStartDock", "Checked=False",
                                 "Alignment=taRightJustify", "AlignmentVertical=avTop", "HotTrackStyle=htsInterior",
                                 "FrameColor=clBtnShadow", "FillColor=clWindow", "FocusColor=clWindow",
                                 "DisabledColor=clBtnFace", "ReadOnly=False", "CustomGlyphs",
                                 "UseCustomGlyphs=False", "TransparentColor=$008080", "WinMaskColor=$00FF00",
                                 "Transparent=False", "TabOnEnter=False"} +
                           kDragEvents + kKeyEvents + kReadOnlyColors + kCaptionStyle + kControllerLink +
                           kMouseEnterLeave;

// What the edit and the numeric edit publish alike (their alignments differ).
const Names kEdit = Names{"Color=clWindow", "TabOnEnter=False", "ReadOnly=False", "Text",
                          "Align", "Anchors", "AutoSelect", "AutoSize", "BiDiMode", "CharCase", "Constraints", "Ctl3D",
                          "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "HideSelection", "ImeMode",
                          "ImeName", "MaxLength", "OEMConvert", "ParentBiDiMode", "ParentColor", "ParentCtl3D",
                          "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ShowHint", "TabOrder",
                          "TabStop", "Visible", "OnChange", "OnClick", "OnContextPopup", "OnDblClick", "OnEndDock",
                          "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDock"} +
                    kFieldFrame + kReadOnlyColors + kDragEvents + kKeyEvents + kMouseEnterLeave;

// What every status pane publishes (the clock is wider).
const Names kPane = Names{"Alignment=taLeftJustify", "AutoHint=False", "AutoSize=False", "Blinking=False",
                          "BlinkColor=clHighlight", "BlinkIntervalOn=500", "BlinkIntervalOff=500", "BorderWidth=1",
                          "Caption", "CaptionOffset=2", "DefaultWidth=40", "FillColor", "ParentFillColor=True",
                          "FlatColor=clBtnShadow", "FlatColorAdjustment=30", "FrameStyle=fsFlat",
                          "Transparent=True", "Height=20", "ParentColor=True"} +
                    kControllerLink + kMouseEnterLeave;
// Width is added here and not in kPane so that the clock can start from kPane and state Width=150.
// With the width in kPane, the clock's table would hold both 100 and 150 for one property.
const Names kStatusPane = kPane + Names{"Width=100"};

// TabIndex=-1 is the value of a page control without sheets, which is how the test of the names
// creates it. The test of the streams adds two sheets first and then sets the index to 1.
const Names kTabControl = {
    "AlignTabs=False", "AllowTabDragging=False", "BackgroundColor=clBtnFace", "BoldCurrentTab=False",
    "CutCornerSize=6", "FlatColor=clBtnShadow", "FlatColorAdjustment=0", "HotTrack=True",
    "HotTrackColor=$00149BF0", "HotTrackColorType=htctActual", "HotTrackStyle=htsTab", "ImageAlignment=haCenter",
    "ImageAlignmentVertical=vaCenter", "ImageMargin=2", "ImagePosition=ipLeft", "Images", "Margin=0",
    "MultiLine=False", "ParentBackgroundColor=True", "RowIndent=5", "RowOverlap=5", "ShowCardFrame=True",
    "ShowCloseButton=False", "ShowMenuButton=False", "ShowFocusRect=True", "ShowFullFrame=True", "ShowShadow=True",
    "SoftCorners=False", "TabColors", "TabHeight=0", "TabHints=False", "TabIndex=-1", "TabOrientation=toTop",
    "TabOverlap=-1", "TabSequence=tsStandard", "TabStyle=tsSingleSlant", "TabWidth=0", "TextAlignment=haCenter",
    "TextAlignmentVertical=vaCenter", "TextColors", "TextOrientation=orHorizontal", "Transparent=False",
    "UseColoredTabs=False", "UseGradients=True", "OnChange", "OnChanging", "OnClose", "OnGetTextColor",
    "OnPageChange", "OnPaintBackground", "OnPaintCardBackground", "OnPaintTabBackground", "OnScrolledTabs",
    "OnTabClick", "OnTabOrderChange", "Align", "Anchors", "Color=clBtnFace", "Constraints", "DockSite",
    "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "HelpContext", "Hint", "ParentColor", "ParentFont",
    "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop=True", "Visible"};
// The tab control's state that is not published.
const Names kTabControlState = {"CardVisible", "RegionCacheCapacity", "RowCount", "FirstShownTab",
                                "ScrollingNeeded", "LayoutDirty", "HotTab", "LastDisplayRect", "LoadTabIndex"};

// One row for each class: the class, the names it must publish and, where given, a third list of
// names it must not publish. The group box, the list box, both edits and the page control have
// that third list. A new class needs a row here for its names and, if it is a component, a case in
// StreamCases for its form text.
const std::vector<PublishedNames>& Tables()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. By the time a test calls this, the namespace lists it is summed from have been
    // initialised.
    static const std::vector<PublishedNames> tables = {
        {TUiFrameController::StaticClass(),
         {"Color=clWindow", "FocusColor=clWindow", "DisabledColor=clBtnFace", "ReadOnlyColor=clInfoBk",
          "ReadOnlyColorOnFocus=False", "ParentColor=False", "FlatButtonColor=clBtnFace", "FlatButtons=True",
          "FrameColor=clBtnShadow", "FrameHotColor=clBtnShadow", "FrameHotTrack=False", "FrameHotStyle=fsFlatBold",
          "FrameSides=[sdLeft,sdTop,sdRight,sdBottom]", "FrameStyle=fsFlat", "FrameVisible=False",
          "FramingPreference=fpXPThemes", "RegIniFile"}},
        {TUiRegIniFile::StaticClass(),
         {"Path", "PathType=ptIniFile", "RegKey=hkeyCurrentUser", "RegAccess=[keyAllAccess]", "SpecialFolder=sfNone"}},
        {TUiLabel::StaticClass(),
         Names{"Caption", "Alignment=taLeftJustify", "AutoSize=True", "FocusControl", "Layout=tlTop",
               "ShowAccelChar=True", "Transparent=False", "WordWrap=False", "ParentColor=True", "Color=clBtnFace",
               "Angle=0", "Blinking=False", "BlinkColor=clHighlight", "BlinkIntervalOff=500", "BlinkIntervalOn=500",
               "CondenseCaption=ccNone", "CenterPoint=cpCenter", "FlyByColor=clHighlight", "FlyByEnabled=False",
               "LightTextStyle=False", "Rotation=roNone", "HighlightColor=clBtnHighlight",
               "ShadowColor=clBtnShadow", "ShadowDepth=2", "TextMargin=0", "TextStyle=tsNormal"} +
             Frames("fsNone") + kMouseEnterLeave},
        {TUiBorder::StaticClass(),
         Names{"Align", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "ShowHint",
               "ParentShowHint", "Visible"} +
             kMouseEvents + kDragEvents + Frames("fsGroove") + kMouseEnterLeave},
        {TUiSeparator::StaticClass(),
         {"HighlightColor=clHighlight", "HighlightLocation=hlCenter", "Orientation=orHorizontal", "ShowGradient",
          "Color=clWindow", "ParentColor=True", "Width=200", "Height=2", "Align", "Anchors", "Constraints",
          "DragCursor", "DragMode", "Enabled", "PopupMenu", "ShowHint", "ParentShowHint", "Visible", "OnClick"}},
        {TUiPanel::StaticClass(), kPanel},
        {TUiGroupBox::StaticClass(),
         Frames("fsNone") + kGradients +
             Names{"Color=clBtnFace", "GroupStyle=gsFlat", "Alignment=taLeftJustify", "AlignmentVertical=avTop",
                   "Height=105"},
         {"GridColor", "GridStyle", "GridXSize", "GridYSize", "ShowGrid", "TextMargin", "TextMarginVertical",
          "WordWrap"}},
        {TUiStatusBar::StaticClass(),
         Frames("fsNone") + kGradients +
             Names{"AutoScalePanes=False", "AutoStyle=True", "ShowSizeGrip=True", "SimpleCaption",
                   "SimpleFrameStyle=fsFlat", "SimpleStatus=False", "Align=alBottom", "Height=19"}},
        {TFlatPanel::StaticClass(),
         Names{"Transparent=False", "Caption", "Font", "Color=clBtnFace", "ParentColor", "Enabled", "Visible",
               "ColorHighLight=$008396A0", "ColorShadow=$008396A0", "Align", "Alignment=taCenter", "Cursor", "Hint",
               "ParentShowHint", "ShowHint", "PopupMenu", "TabOrder", "TabStop", "OnEnter", "OnExit", "OnResize"} +
             kMouseEvents + kDragEvents},
        {TFarLine::StaticClass(),
         Names{"PenWidth=1", "PenStyle=psSolid", "Angle=0", "Lock=False", "NeedPrint=True", "Color", "Align",
               "Enabled", "Visible", "OnPaint"} +
             kMouseEvents + kDragEvents},
        {TUiButton::StaticClass(), kButton},
        {TUiBitBtn::StaticClass(),
         kButton + Names{"Glyph", "NumGlyphs=1", "Kind=bkCustom", "Layout=blGlyphLeft", "Margin=2", "Spacing=4",
                         "Images", "ImageIndex=-1", "DisabledIndex=-1"}},
        {TUiRadioButton::StaticClass(), kGlyphButton + Names{"TabStop=False", "OnDblClick"}},
        {TUiCheckBox::StaticClass(), kGlyphButton + Names{"TabStop=True", "State=cbUnchecked", "AllowGrayed=False"}},
        {TUiComboBox::StaticClass(),
         Names{"Style=csDropDown", "Items", "ItemIndex=-1", "ItemHeight", "Sorted", "MaxLength", "CharCase",
               "DropDownCount=8", "Text", "Color=clWindow", "Ctl3D", "Font", "OnChange", "OnClick", "OnCloseUp",
               "OnDropDown", "OnSelect", "OnDrawItem", "OnMeasureItem", "OnMouseWheel", "OnMouseWheelUp",
               "OnMouseWheelDown", "AutoComplete=True", "AllowEdit=True", "KeepSearchCase=False",
               "AutoDropDown=False", "BeepOnInvalidKey=True", "TabOnEnter=False", "ReadOnly=False",
               "DropDownWidth=0", "FlatButtons=False", "FlatButtonColor=clBtnFace", "Values", "OnMatch",
               "OnNotInList", "OnSelEndOk", "OnSelEndCancel", "OnDeleteItem"} +
             kFieldFrame + kReadOnlyColors + kKeyEvents + kDragEvents + kMouseEnterLeave},
        {TUiListBox::StaticClass(),
         Names{"Items", "Style", "MultiSelect", "ExtendedSelect=True", "Sorted", "Columns", "TabWidth",
               "IntegralHeight=False", "ItemHeight", "BorderStyle=bsSingle", "Color=clWindow", "Font", "Hint",
               "ShowHint", "ParentShowHint", "ParentFont", "OnClick", "OnDblClick", "OnDrawItem", "OnMeasureItem",
               "OnData", "OnDataFind", "OnDataObject", "OnMouseWheel", "OnMouseWheelUp", "OnMouseWheelDown",
               "IncrementalSearch=True", "BeepOnInvalidKey=True", "TabOnEnter=False", "ShowGroups=False",
               "GroupPrefix='//'", "GroupColor=clInactiveCaptionText", "GroupFont", "UseGradients=True",
               "OwnerDrawIndent=0", "ShowItemHints=True", "HorzScrollBar=False", "HorzExtent=0", "OnMatch",
               "OnDeleteItems"} +
             kFieldFrame + kKeyEvents + kMouseEvents + kDragEvents + kMouseEnterLeave,
         kReadOnlyColors},
        {TUiEdit::StaticClass(), kEdit + Names{"Alignment=taLeftJustify"}, {"EditMask", "Caption"}},
        {TUiNumericEdit::StaticClass(),
         kEdit + Names{"Value=0", "DisplayFormat=',0;(,0)'", "IntegersOnly=True", "Min=0", "Max=0",
                       "CheckRange=False", "AllowBlank=False", "BlankValue=0", "BeepOnInvalidKey=True",
                       "OnRangeError", "Alignment=taRightJustify"},
         {"EditMask", "Caption"}},
        {TUiPageControl::StaticClass(),
         kTabControl + Names{"ActivePage", "ActivePageDefault", "SaveResources=False", "DblClickUndocks=True"},
         kTabControlState},
        {TUiTabSheet::StaticClass(),
         Names{"Color=clBtnFace", "DisabledIndex=-1", "ImageIndex=-1", "PageIndex", "TabEnabled=True",
               "TabVisible=True", "OnPaintBackground", "OnShow", "OnHide", "Caption", "Constraints", "Enabled", "Font",
               "Left", "Top", "Width", "Height", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "OnEnter",
               "OnExit", "OnResize"} +
             kMouseEvents + kDragEvents},
        {TUiTabColors::StaticClass(), {"HighlightBar=clHighlight", "Shadow=clBtnFace", "Unselected=clWindow"}},
        {TUiTextColors::StaticClass(), {"Disabled=clGrayText", "Selected=clBtnText", "Unselected=clBtnText"}},
        {TUiTabScroller::StaticClass(), {"FrameColor=clBtnShadow", "Orientation", "OnUpRightClick", "OnDownLeftClick"}},
        {TUiTabCloseButton::StaticClass(), {"FrameColor=clBtnShadow", "OnClose"}},
        {TUiTabMenuButton::StaticClass(), {"FrameColor=clBtnShadow"}},
        {TUiSizePanel::StaticClass(),
         kSizePanel + Names{"Align=alLeft", "Side=sdLeft", "SizeBarWidth=4", "SizeBarStyle=ssStandard", "LockBar=False",
                        "MarginMin=0", "MarginMax=0", "RealTimeDrag=False", "HotSpotVisible=False",
                        "HotSpotSizePercent=40", "HotSpotIgnoreMargins=False", "HotSpotColor=clBtnFace",
                        "HotSpotHighlight=clWindow", "HotSpotDotColor=clHighlight",
                        "HotSpotFrameColor=clBtnShadow", "GradientColorAdjustment=30",
                        "GradientPath=gpTopToBottom", "OnHotSpotClick"}},
        {TUiStatusPane::StaticClass(), kStatusPane},
        {TUiGlyphStatus::StaticClass(),
         kStatusPane + Names{"Glyph", "NumGlyphs=1", "GlyphAlignment=gaLeft", "GlyphOffset=2", "ShowGlyph=True",
                             "Images", "ImageIndex=-1", "DisabledIndex=-1"}},
        {TUiPollingStatus::StaticClass(), kStatusPane + Names{"Active=True", "Interval=500", "OnTimerExpired"}},
        {TUiClockStatus::StaticClass(),
         kPane + Names{"Width=150", "Active=True", "Interval=500", "OnTimerExpired", "Format=''", "OnGetDateTime"}},
        {TUiMarqueeStatus::StaticClass(),
         kStatusPane + Names{"ScrollType=stRightToLeft", "Scrolling=True", "ScrollSize=1", "ScrollDelay=100"}},
    };
    return tables;
}

// A new object of the class: a component of the form (on it, for a control, when parented),
// or one of the settings objects a page control holds.
TObject* NewObject(TClass cls, TForm* form, bool parented)
{
    // The two colour classes are settings objects and not components, so they are not created by
    // themselves: a page control is made and its own object is returned. The parented flag has no
    // effect on this path, where the page control is put on the form in either case.
    if (cls == TUiTabColors::StaticClass() || cls == TUiTextColors::StaticClass()) {
        // The form owns the page control and the page control holds the colours, so the pointer
        // returned below is valid only as long as the form lives, and the caller must not delete
        // it.
        auto* pages = new TUiPageControl(form);
        pages->SetParent(form);
        if (cls == TUiTabColors::StaticClass())
            return pages->GetTabColors();
        return pages->GetTextColors();
    }
    // The form is passed as the owner and frees the object with itself. A class that is not a
    // control, such as the settings file, gives null in the cast below and is left owned but
    // without a parent.
    TObject* object = CreateObject(cls, form);
    if (auto* control = dynamic_cast<TControl*>(object); control && parented)
        control->SetParent(form);
    return object;
}

} // namespace

// Differences from all the tables are gathered into one list and checked once at the end. A single
// run therefore shows every class that deviates, where an expectation that stops at the first one
// would hide the rest.
TEST(ControlsPublished, EachClassPublishesItsNamesWithTheirDefaults)
{
    // Declared before anything else in the test, so it is set up before the first form is made and
    // torn down after the last one is gone. The same order is kept in the other tests.
    PlatformScope platform;
    std::vector<String> found;
    for (const PublishedNames& table : Tables()) {
        // Each row gets a form of its own, freed at the end of the pass together with the object
        // on it. Nothing set up for one class can then influence the defaults found for the next.
        std::unique_ptr<TForm> form(new TForm(nullptr));
        // Unparented: what a reader starts from before the parent is known (a control on a
        // form takes its tab order and the parent's colour).
        TObject* fresh = NewObject(table.cls, form.get(), false);
        auto differences = plat::test::PublishedDifferences(table, fresh);
        found.insert(found.end(), differences.begin(), differences.end());
    }
    // The messages are joined into one text and compared with the empty text, so a failure prints
    // the differences themselves and not merely their number.
    EXPECT_EQ(plat::test::Lines(found), "");
}

namespace {

// How a class's form is made: what the object needs besides (pages of a page control), and
// the values of properties that depend on others or that a setter would refuse otherwise.
struct StreamCase {
    // A class may appear in more than one case. The bitmap button and the edit do, each time with
    // other settings, because one set of values cannot cover properties that exclude each other.
    TClass cls;
    // Runs before the sweep sets anything, so it can fix a value or leave a property out. The
    // empty default lets a case be written as a class alone. The test checks each of the three
    // functions before calling it, since calling an empty std::function throws.
    std::function<void(plat::test::PropertySweep&)> settings = {};
    // Runs before the settings and the sweep, so that whatever it creates is already on the form
    // when a property refers to it by name, as ActivePage does with Sheet2.
    std::function<void(TComponent* object, TForm* form)> prepare = {};
    // Run once everything is set, as showing the form would (a layout made).
    std::function<void(TComponent* object)> settle = {};
};

// Sheets of a page control, on the form.
void AddSheets(TComponent* object, TForm* form)
{
    // The cast gives null for any other class, so this function belongs only to cases whose class
    // is the page control or derives from it.
    auto* pages = dynamic_cast<TUiPageControl*>(object);
    // The order matters: Sheet1 becomes tab 0 and Sheet2 tab 1. The page control's case relies on
    // this when it asks for Sheet2 and for TabIndex 1 together.
    for (const char* name : {"Sheet1", "Sheet2"}) {
        // The form is the owner, as for any component placed on it, so the sheet is found by name
        // among the form's components. Being owned does not make it a page: the SetPageControl
        // call below does that.
        auto* sheet = new TUiTabSheet(form);
        sheet->SetName(name);
        sheet->SetPageControl(pages);
    }
}

// A frame controller on the form, with every setting of its own.
void AddController(TComponent*, TForm* form)
{
    // The name given here is the one LinkedToController uses for the edit's FrameController, so
    // the two have to be changed together.
    auto* controller = new TUiFrameController(form);
    controller->SetName("Controller1");
    // A sweep of its own, finished before the one for the edit exists. The properties skipped for
    // the edit, among them Color and FrameVisible, are therefore still set on the controller.
    plat::test::PropertySweep(form).SetEvery(controller);
}

// The field takes the controller's settings; the controller keeps its colour and frame.
void LinkedToController(plat::test::PropertySweep& s)
{
    // The two notifications match two of the skipped properties: fcpColor goes with Color and
    // fcpFrameVisible with FrameVisible. Those values come from the controller, so they are not
    // set on the edit as its own. Letting another notification through would need the matching
    // property skipped as well.
    s.Value("FrameController", "Controller1")
        .Value("FrameControllerNotifications", "[fcpColor,fcpFrameVisible]")
        .Skip("Color")
        .Skip("FrameVisible")
        .Skip("Enabled")
        // A colour pushed into a read-only field is shown as pushed until its state changes.
        .Skip("ReadOnly");
}

// A handler of the sweep's form for every event type of the library.
void PublishHandlers()
{
    // NewSweepForm calls this for every case and the last test calls it again, so it runs many
    // times in one program and publishing the same handlers repeatedly has to stay without effect.
    plat::test::PublishFrameworkHandlers();
    // Event types that belong to the controls, beside those the framework call above covers. An
    // event property of a new type needs its type added here, or the sweep has no handler of that
    // type to assign.
    plat::test::PublishSweepHandlers<
        TDrawItemEvent, TMeasureItemEvent,
        TLBGetDataEvent, TLBGetDataObjectEvent, TLBFindDataEvent, TUiDeleteComboItemEvent, TUiRangeErrorEvent,
        TUiGetDateTimeEvent, TUiTabChangingEvent, TUiTabCloseEvent, TUiGetTextColorEvent, TUiPaintBackgroundEvent,
        TUiPaintCardBackgroundEvent, TUiPaintTabBackgroundEvent, TUiTabOrderChangeEvent>();
}

// The form the objects are put on: it owns what a property can refer to and has a handler
// for every event.
std::unique_ptr<plat::test::TSweepForm> NewSweepForm()
{
    // Done before the form is made, so the handlers are known by name before any event is set on
    // the form's objects or read back from its text.
    PublishHandlers();
    auto form = std::make_unique<plat::test::TSweepForm>(nullptr);
    // Form text refers to a component by its name, so the form and everything a property may point
    // to are named. An unnamed menu or image list could not be written as a reference and found
    // again.
    form->SetName("Sweep");
    (new TPopupMenu(form.get()))->SetName("Menu1");
    (new TImageList(form.get()))->SetName("Images1");
    (new TUiRegIniFile(form.get()))->SetName("Settings1");
    // The edit is a control and is given the form as its parent as well as its owner, unlike the
    // menu, the image list and the settings file, which are only owned. It gives a property such
    // as FocusControl a control to refer to.
    auto* focus = new TEdit(form.get());
    focus->SetName("Focus1");
    focus->SetParent(form.get());
    return form;
}

// The classes are those of Tables except the two colour classes. These are not components, so they
// cannot be named and put on a form by themselves, and the test below needs exactly that.
const std::vector<StreamCase>& StreamCases()
{
    static const std::vector<StreamCase> cases = {
        {TUiFrameController::StaticClass()},
        {TUiRegIniFile::StaticClass()},
        {TUiLabel::StaticClass()},
        {TUiBorder::StaticClass()},
        {TUiSeparator::StaticClass()},
        {TUiPanel::StaticClass()},
        {TUiGroupBox::StaticClass()},
        {TUiStatusBar::StaticClass()},
        {TFlatPanel::StaticClass()},
        {TFarLine::StaticClass()},
        {TUiButton::StaticClass()},
        // A button of a kind takes the kind's caption, glyph and results, which are then not
        // stored; the custom button stores them.
        {TUiBitBtn::StaticClass(), [](plat::test::PropertySweep& s) { s.Skip("Kind"); }},
        {TUiBitBtn::StaticClass(),
         [](plat::test::PropertySweep& s) {
             // The two bitmap button cases complement each other. The first skips Kind and sets
             // the other six properties; this one sets Kind to bkOK and skips those six, which the
             // kind determines. Together they cover all seven.
             s.Value("Kind", "bkOK").Skip("Caption").Skip("Default").Skip("Cancel").Skip("ModalResult")
                 .Skip("Glyph").Skip("NumGlyphs");
         }},
        {TUiRadioButton::StaticClass()},
        // Checked follows the state.
        {TUiCheckBox::StaticClass(), [](plat::test::PropertySweep& s) { s.Value("State", "cbChecked"); }},
        // The text names an item, which is then the selected one. A disabled field shows its
        // disabled colour and does not store its colour: the fields stay enabled.
        {TUiComboBox::StaticClass(),
         [](plat::test::PropertySweep& s) { s.Value("Text", "Sweep1").Skip("Enabled"); }},
        // With the scroll bar on, the extent is measured from the items after loading.
        {TUiListBox::StaticClass(), [](plat::test::PropertySweep& s) { s.Skip("HorzExtent").Skip("Enabled"); }},
        {TUiEdit::StaticClass(), [](plat::test::PropertySweep& s) { s.Skip("Enabled"); }},
        {TUiNumericEdit::StaticClass(), [](plat::test::PropertySweep& s) { s.Skip("Enabled"); }},
        // A field linked to a frame controller stores what the controller does not push.
        {TUiEdit::StaticClass(), LinkedToController, AddController},
        {TUiPageControl::StaticClass(),
         [](plat::test::PropertySweep& s) {
             // All three values name the same page: Sheet2 is the second sheet, and tabs count
             // from 0, so its index is 1. Because they agree, the result does not depend on the
             // order in which the sweep sets them.
             s.Value("ActivePage", "Sheet2").Value("ActivePageDefault", "Sheet2").Value("TabIndex", "1");
         },
         AddSheets,
         // The depth of a row of tabs is stored as the last layout made it.
         [](TComponent* pages) { dynamic_cast<TUiPageControl*>(pages)->PrepareLayout(); }},
        {TUiTabSheet::StaticClass()},
        {TUiTabScroller::StaticClass()},
        {TUiTabCloseButton::StaticClass()},
        {TUiTabMenuButton::StaticClass()},
        {TUiSizePanel::StaticClass()},
        {TUiStatusPane::StaticClass()},
        {TUiGlyphStatus::StaticClass()},
        {TUiPollingStatus::StaticClass()},
        {TUiClockStatus::StaticClass()},
        {TUiMarqueeStatus::StaticClass()},
    };
    return cases;
}

} // namespace

// Each component on a form with every published property set to something other than its
// default (a reference to another component of the form and handlers of the form's own
// included): the form read back holds the same values and writes the same text.
TEST(ControlsPublished, AFormSettingEveryPropertyReadsBackAsWritten)
{
    PlatformScope platform;
    std::vector<String> found;
    for (const StreamCase& c : StreamCases()) {
        // Puts the class in front of each message, as "TUiEdit." for a property and "TUiEdit: "
        // for the round trip. The two cases of one class share the same prefix.
        const String cls = c.cls->Name;
        // A new form for each case, so the sheets, the controller and the names given in one case
        // are gone before the next one uses the same names.
        auto form = NewSweepForm();
        // Parented here, unlike in the test of the defaults, since a control has to be on the form
        // to be written with it. The cast to a component is why StreamCases may list component
        // classes only: the next line uses the result directly.
        auto* object = dynamic_cast<TComponent*>(NewObject(c.cls, form.get(), true));
        // This is the name passed to FormRoundTrip below, which is how the object is picked out of
        // the form that was read back.
        object->SetName("Swept");
        if (c.prepare)
            c.prepare(object, form.get());
        // Created after the case's preparation, so the form is complete when values are chosen.
        // The settings must come before SetEvery, which would otherwise set the properties they
        // mean to fix or leave out.
        plat::test::PropertySweep sweep(form.get());
        // An action governs the caption, hint, enabled state and visibility it is linked to,
        // and a frame controller the colours and frame: both are streamed on their own.
        if (c.settings)
            c.settings(sweep);
        sweep.Skip("Action").Skip("FrameController");
        sweep.SetEvery(object, cls + ".");
        // Comes after the last property is set and before the form is written, so that a value
        // produced by a layout is already final in the object that the copy is compared with.
        if (c.settle)
            c.settle(object);
        // What the sweep itself reports counts as a failure too, so a case does not pass on the
        // round trip alone when there was trouble setting its properties.
        found.insert(found.end(), sweep.Problems().begin(), sweep.Problems().end());
        // An exception raised while writing or reading becomes one more line in the list, with its
        // class and message, and the remaining cases still run. Only the round trip is covered: an
        // exception while the object is created or its properties are set ends the test.
        try {
            // The comparison is made between live objects: the one that was set up and the one
            // read back. The function captures the local variables by reference, which holds
            // because the object and its form last until the end of the pass.
            const auto differences = plat::test::FormRoundTrip(
                form.get(), "Swept",
                [&](TComponent* read) { return plat::test::PublishedValueDifferences(object, read, cls); },
                cls + ": ");
            found.insert(found.end(), differences.begin(), differences.end());
        } catch (const Exception& e) {
            found.push_back(cls + ": the round trip raised " + e.ClassName() + " \"" + e.Message() + "\"");
        }
    }
    EXPECT_EQ(plat::test::Lines(found), "");
}

// A form naming the help context, the pop-up menu and the docking handlers of a button, a
// check box or a radio button reads them into the control.
TEST(ControlsPublished, ButtonsReadTheirHelpMenuAndDockingHandlersFromAForm)
{
    PlatformScope platform;
    // This test makes its form directly and not through NewSweepForm, so it has to publish the
    // handlers itself. The text below names two of them, and they must be known before it is read.
    PublishHandlers();
    for (const char* cls : {"TUiButton", "TUiCheckBox", "TUiRadioButton"}) {
        // Adds the class to the message of any failure in this pass, since the checks below are
        // the same for all three classes.
        SCOPED_TRACE(cls);
        // The first piece is a String so that the class name can be joined to it. The literals
        // after the class name merge into one when compiled. The text sets nothing but the four
        // properties under test, and Menu1 is there for PopupMenu to refer to.
        const String text = String("object Sweep: TSweepForm\n"
                                   "  object Menu1: TPopupMenu\n"
                                   "  end\n"
                                   "  object Option: ") +
                            cls +
                            "\n"
                            "    HelpContext = 12\n"
                            "    PopupMenu = Menu1\n"
                            "    OnEndDock = HandleEndDragEvent\n"
                            "    OnStartDock = HandleStartDockEvent\n"
                            "  end\n"
                            "end\n";
        // Destroyed at the end of each pass with the components read into it, so the names Menu1
        // and Option are free again for the next class.
        plat::test::TSweepForm form(nullptr);
        // A failed assertion leaves the whole test, not just this pass: if the text for TUiButton
        // cannot be read, the check box and the radio button are not tried.
        ASSERT_NO_THROW(plat::test::ReadFormText(text, &form));
        // Gives null both when no component has that name and when it is not a control. The
        // assertion below stops the test in either case, before the pointer is used.
        auto* option = dynamic_cast<TControl*>(form.FindComponent("Option"));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->GetHelpContext(), 12);
        // Compares the pointers, so the name in the text must have led to the very menu on this
        // form and not to some other menu with equal settings.
        EXPECT_EQ(option->GetPopupMenu(), form.FindComponent("Menu1"));
        // The handler carries the name of the event type and not of the property: ending a dock
        // has the same kind of event as ending a drag, so HandleEndDragEvent serves OnEndDock,
        // while starting a dock has a type of its own.
        EXPECT_EQ(option->OnEndDock.MethodName(), "HandleEndDragEvent");
        EXPECT_EQ(option->OnStartDock.MethodName(), "HandleStartDockEvent");
    }
}
