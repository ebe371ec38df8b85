// The published properties and events of the library's controls, and their entries in
// the class registry (streams create them by class name).
#include "controls/ControlsRegister.h"

#include "controls/FarLine.h"
#include "controls/TFlatPanelUnit.h"
#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiBckgnd.h"
#include "controls/UiBorder.h"
#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "controls/UiSplit.h"
#include "controls/UiStatus.h"
#include "platform/gfx/ImageList.h"

#include <vector>

namespace {

using plat::Published;

// The default that PublishFrames, PublishStatusPanes, PublishGlyphButtons and PublishFieldLook
// give to FrameControllerNotifications. FromMask turns the plain mask into the set type of that
// property, and sharing one constant keeps the four tables alike. A control that starts with a
// smaller set of notifications needs a default of its own instead.
const TUiFrameControllerNotifications kAllNotifications =
    TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);

// The frame properties of labels, borders and panels.
template <class C>
void PublishFrames(Published<C>& p, TFrameStyleEx outerDefault)
{
    // OfType(color) names the type information of a colour property explicitly, so the entry is
    // described as a colour whatever the C++ type of its accessors would give. Looking it up once
    // serves the whole chain below.
    const PTypeInfo color = plat::ColorTypeInfo();
    // Each Property call opens an entry, and the OfType, Default and Stored calls behind it apply
    // to that entry until the next Property. A modifier moved past the next Property would
    // therefore change the wrong one. As in VCL streaming, a default does not set anything: it
    // names the value that need not be written, so it has to agree with what the control holds
    // after construction.
    p.Property("BevelWidth", &C::GetBevelWidth, &C::SetBevelWidth).Default(1)
        .Property("BorderWidth", &C::GetBorderWidth, &C::SetBorderWidth).Default(0)
        .Property("BorderColor", &C::GetBorderColor, &C::SetBorderColor).OfType(color).Default(clBtnFace)
        .Property("BorderHighlight", &C::GetBorderHighlight, &C::SetBorderHighlight).OfType(color)
        .Default(clBtnHighlight)
        .Property("BorderShadow", &C::GetBorderShadow, &C::SetBorderShadow).OfType(color).Default(clBtnShadow)
        .Property("BorderInner", &C::GetBorderInner, &C::SetBorderInner).Default(fsNone)
        .Property("BorderOuter", &C::GetBorderOuter, &C::SetBorderOuter).Default(outerDefault)
        .Property("BorderSides", &C::GetBorderSides, &C::SetBorderSides).Default(AllSides)
        .Property("FlatColor", &C::GetFlatColor, &C::SetFlatColor).OfType(color).Default(clBtnShadow)
        .Property("FlatColorAdjustment", &C::GetFlatColorAdjustment, &C::SetFlatColorAdjustment).Default(30)
        .Property("FrameController", &C::GetFrameController, &C::SetFrameController)
        .Property("FrameControllerNotifications", &C::GetFrameControllerNotifications,
                  &C::SetFrameControllerNotifications)
        .Default(kAllNotifications);
}

// The colour and gradient properties of the panels.
template <class C>
void PublishPanelLooks(Published<C>& p, TAlignment alignmentDefault, TAlignmentVertical verticalDefault)
{
    const PTypeInfo color = plat::ColorTypeInfo();
    // Color depends on ParentColor. A panel that takes its parent's colour does not write Color,
    // whatever it holds at that moment, but does write ParentColor, since true differs from the
    // default false. With ParentColor false the Color is written when it is not clBtnFace. Both
    // entries must be kept in step, or a loaded panel would end up with a fixed colour instead of
    // its parent's.
    p.Property("Alignment", &C::GetAlignment, &C::SetAlignment).Default(alignmentDefault)
        .Property("AlignmentVertical", &C::GetAlignmentVertical, &C::SetAlignmentVertical).Default(verticalDefault)
        .Property("FullRepaint", &C::GetFullRepaint, &C::SetFullRepaint).Default(true)
        .Property("Locked", &C::GetLocked, &C::SetLocked).Default(false)
        .Property("UseDockManager", &C::GetUseDockManager, &C::SetUseDockManager).Default(true)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
        .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("GradientColorStyle", &C::GetGradientColorStyle, &C::SetGradientColorStyle).Default(gcsSystem)
        .Property("GradientColorStart", &C::GetGradientColorStart, &C::SetGradientColorStart).OfType(color)
        .Default(clWhite)
        .Property("GradientColorStop", &C::GetGradientColorStop, &C::SetGradientColorStop).OfType(color)
        .Default(clBtnFace)
        .Property("GradientDirection", &C::GetGradientDirection, &C::SetGradientDirection).Default(gdHorizontalEnd)
        .Property("ShowDockClientCaptions", &C::GetShowDockClientCaptions, &C::SetShowDockClientCaptions)
        .Default(true)
        .Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false)
        .Property("VisualStyle", &C::GetVisualStyle, &C::SetVisualStyle).Default(vsWinXP);
}

// Builds the label's table in three steps on one publisher: the text and blinking properties, the
// frame properties from the shared template, then the text effects. Since PublishFrames takes the
// publisher by reference, its entries land in the same table as those around it.
void PublishLabel()
{
    using L = TUiLabel;
    const PTypeInfo color = plat::ColorTypeInfo();
    Published<L> p;
    // AutoSize goes through two small lambdas instead of member pointers. The call inside them is
    // resolved like an ordinary call on a label, whereas a member pointer has to match one exact
    // function and its declaring class. The same form is used further down for properties such as
    // Checked, Text and Value.
    p.Property("Alignment", &L::GetAlignment, &L::SetAlignment).Default(taLeftJustify)
        .Property("AutoSize", [](L* c) { return c->GetAutoSize(); }, [](L* c, bool v) { c->SetAutoSize(v); })
        .Default(true)
        .Property("FocusControl", &L::GetFocusControl, &L::SetFocusControl)
        .Property("Layout", &L::GetLayout, &L::SetLayout).Default(tlTop)
        .Property("ShowAccelChar", &L::GetShowAccelChar, &L::SetShowAccelChar).Default(true)
        .Property("Transparent", &L::GetTransparent, &L::SetTransparent).Default(false)
        .Property("WordWrap", &L::GetWordWrap, &L::SetWordWrap).Default(false)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
        .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("Angle", &L::GetAngle, &L::SetAngle).Default(0)
        .Property("Blinking", &L::GetBlinking, &L::SetBlinking).Default(false)
        .Property("BlinkColor", &L::GetBlinkColor, &L::SetBlinkColor).OfType(color).Default(clHighlight)
        .Property("BlinkIntervalOff", &L::GetBlinkIntervalOff, &L::SetBlinkIntervalOff).Default(500)
        .Property("BlinkIntervalOn", &L::GetBlinkIntervalOn, &L::SetBlinkIntervalOn).Default(500);
    // The outer frame style is the one frame default that differs between controls: fsNone here,
    // fsGroove for the border and fsRaised for the panel. It is a parameter for that reason, while
    // the other frame defaults are fixed in the template.
    PublishFrames(p, fsNone);
    // The label's HighlightColor is paired with ShadowColor and ShadowDepth and defaults to
    // clBtnHighlight. In PublishCaptionStyle the property of the same name defaults to
    // clHighlight, and the pair of the shadow is called TextHighlightColor. The names must not be
    // merged: forms refer to properties by name, so a renamed entry would no longer match what
    // they hold.
    p.Property("CondenseCaption", &L::GetCondenseCaption, &L::SetCondenseCaption).Default(ccNone)
        .Property("CenterPoint", &L::GetCenterPoint, &L::SetCenterPoint).Default(cpCenter)
        .Property("FlyByColor", &L::GetFlyByColor, &L::SetFlyByColor).OfType(color).Default(clHighlight)
        .Property("FlyByEnabled", &L::GetFlyByEnabled, &L::SetFlyByEnabled).Default(false)
        .Property("LightTextStyle", &L::GetLightTextStyle, &L::SetLightTextStyle).Default(false)
        .Property("Rotation", &L::GetRotation, &L::SetRotation).Default(roNone)
        .Property("HighlightColor", &L::GetHighlightColor, &L::SetHighlightColor).OfType(color)
        .Default(clBtnHighlight)
        .Property("ShadowColor", &L::GetShadowColor, &L::SetShadowColor).OfType(color).Default(clBtnShadow)
        .Property("ShadowDepth", &L::GetShadowDepth, &L::SetShadowDepth).Default(2)
        .Property("TextMargin", &L::GetTextMargin, &L::SetTextMargin).Default(0)
        .Property("TextStyle", &L::GetTextStyle, &L::SetTextStyle).Default(tsNormal);
}

// Two unrelated controls share this function. The border needs nothing beyond the frame
// properties, while the separator has no frame entries at all and gets its own table.
void PublishBorderAndSeparator()
{
    {
        // The inner block ends this publisher's life before the separator's begins and lets both
        // be called p.
        Published<TUiBorder> p;
        PublishFrames(p, fsGroove);
    }
    using S = TUiSeparator;
    Published<S> p;
    // ShowGradient is marked NoDefault, so neither true nor false counts as the value to leave out
    // and the setting is written either way. With a Default(false) here, a separator whose
    // gradient was switched off would write nothing and depend on what its constructor chose.
    p.Property("HighlightColor", &S::GetHighlightColor, &S::SetHighlightColor).OfType(plat::ColorTypeInfo())
        .Default(clHighlight)
        .Property("HighlightLocation", &S::GetHighlightLocation, &S::SetHighlightLocation).Default(hlCenter)
        .Property("Orientation", &S::GetOrientation, &S::SetOrientation).Default(orHorizontal)
        .Property("ShowGradient", &S::GetShowGradient, &S::SetShowGradient).NoDefault()
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(plat::ColorTypeInfo()).Default(clWindow)
        .Stored([](TControl* c) { return !c->GetParentColor(); });
    // The size defaults belong to the individual control: 200 by 2 for this thin line, against 100
    // by 20 for a status pane and 75 by 25 for a button. They have to follow the size the
    // constructor gives, or an untouched control would be written with a size, and one resized to
    // these numbers would lose it.
    PublishSize(p, 200, 2);
    PublishPopupMenu(p);
}

// The grid, the caption margins and the paint event of the panel and the size panel (the
// group box and the status bar have none of them).
template <class C>
void PublishPanelGrid(Published<C>& p)
{
    // ShowGrid defaults to false, so the grid's colour, style and 8 by 8 spacing are settings that
    // can be prepared before the grid is shown. OnPaint is given with one member pointer instead
    // of a getter and setter pair: an event is published as the member that holds its handler.
    p.Property("GridColor", &C::GetGridColor, &C::SetGridColor).OfType(plat::ColorTypeInfo()).Default(clBtnShadow)
        .Property("GridStyle", &C::GetGridStyle, &C::SetGridStyle).Default(gsDots)
        .Property("GridXSize", &C::GetGridXSize, &C::SetGridXSize).Default(8)
        .Property("GridYSize", &C::GetGridYSize, &C::SetGridYSize).Default(8)
        .Property("PaintClientArea", &C::GetPaintClientArea, &C::SetPaintClientArea).Default(true)
        .Property("ShowGrid", &C::GetShowGrid, &C::SetShowGrid).Default(false)
        .Property("TextMargin", &C::GetTextMargin, &C::SetTextMargin).Default(0)
        .Property("TextMarginVertical", &C::GetTextMarginVertical, &C::SetTextMarginVertical).Default(0)
        .Property("WordWrap", &C::GetWordWrap, &C::SetWordWrap).Default(true)
        .Event("OnPaint", &C::OnPaint);
}

// Each of the three blocks makes one table out of the shared templates and then adds what is
// particular to its class. A property added to a template therefore reaches several controls at
// once, and each class the template is used for must have the accessors, or this code does not
// compile.
void PublishPanels()
{
    {
        Published<TUiPanel> p;
        // The raised outer frame is the default of this class alone; the group box, the status bar
        // and the size panel pass fsNone. A panel set to fsRaised thus writes no BorderOuter,
        // while a size panel set to fsRaised does.
        PublishFrames(p, fsRaised);
        PublishPanelLooks(p, taCenter, avCenter);
        PublishPanelGrid(p);
    }
    {
        using G = TUiGroupBox;
        Published<G> p;
        PublishFrames(p, fsNone);
        // The caption of a group box starts at the left and top, where the other users of this
        // template start centred both ways. The two defaults are passed in, so changing them here
        // leaves the other panels alone.
        PublishPanelLooks(p, taLeftJustify, avTop);
        // Height is published again for this class just to state its own default of 105. A group
        // box of that height writes no Height; one of 106 does.
        p.Property("GroupStyle", &G::GetGroupStyle, &G::SetGroupStyle).Default(gsFlat)
            .Property("Height", &TControl::GetHeight, &TControl::SetHeight).Default(105);
    }
    {
        using B = TUiStatusBar;
        Published<B> p;
        PublishFrames(p, fsNone);
        PublishPanelLooks(p, taCenter, avCenter);
        // Align and Height repeat general control properties with the values a status bar starts
        // with, alBottom and 19. SimpleFrameStyle names its type with FrameStyleTypeInfo, as the
        // other FrameStyle and FrameHotStyle entries here do, while BorderInner and BorderOuter
        // use TFrameStyleEx and need no such hint. SimpleCaption has no default, so none is stated
        // for its text.
        p.Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alBottom)
            .Property("Height", &TControl::GetHeight, &TControl::SetHeight).Default(19)
            .Property("AutoScalePanes", &B::GetAutoScalePanes, &B::SetAutoScalePanes).Default(false)
            .Property("AutoStyle", &B::GetAutoStyle, &B::SetAutoStyle).Default(true)
            .Property("ShowSizeGrip", &B::GetShowSizeGrip, &B::SetShowSizeGrip).Default(true)
            .Property("SimpleCaption", &B::GetSimpleCaption, &B::SetSimpleCaption)
            .Property("SimpleFrameStyle", &B::GetSimpleFrameStyle, &B::SetSimpleFrameStyle)
            .OfType(FrameStyleTypeInfo())
            .Default(fsFlat)
            .Property("SimpleStatus", &B::GetSimpleStatus, &B::SetSimpleStatus).Default(false);
    }
}

// The size panel takes the same three templates as TUiPanel and differs from it in the outer
// frame, fsNone instead of fsRaised. Its own part covers the docking side, the size bar and the
// hot spot on it.
void PublishSizePanel()
{
    using S = TUiSizePanel;
    const PTypeInfo color = plat::ColorTypeInfo();
    Published<S> p;
    PublishFrames(p, fsNone);
    PublishPanelLooks(p, taCenter, avCenter);
    PublishPanelGrid(p);
    // Align and Side have matching defaults, alLeft and sdLeft, and should be changed together.
    // Align is reached by a call on the size panel itself, whereas the status bar uses the
    // accessors of TControl directly. MarginMin and MarginMax both default to 0, and the hot spot
    // is hidden until HotSpotVisible is set.
    p.Property("Align", [](S* c) { return c->GetAlign(); }, [](S* c, TAlign v) { c->SetAlign(v); }).Default(alLeft)
        .Property("Side", &S::GetSide, &S::SetSide).Default(sdLeft)
        .Property("SizeBarWidth", &S::GetSizeBarWidth, &S::SetSizeBarWidth).Default(4)
        .Property("SizeBarStyle", &S::GetSizeBarStyle, &S::SetSizeBarStyle).Default(ssStandard)
        .Property("LockBar", &S::GetLockBar, &S::SetLockBar).Default(false)
        .Property("MarginMin", &S::GetMarginMin, &S::SetMarginMin).Default(0)
        .Property("MarginMax", &S::GetMarginMax, &S::SetMarginMax).Default(0)
        .Property("RealTimeDrag", &S::GetRealTimeDrag, &S::SetRealTimeDrag).Default(false)
        .Property("HotSpotVisible", &S::GetHotSpotVisible, &S::SetHotSpotVisible).Default(false)
        .Property("HotSpotSizePercent", &S::GetHotSpotSizePercent, &S::SetHotSpotSizePercent).Default(40)
        .Property("HotSpotIgnoreMargins", &S::GetHotSpotIgnoreMargins, &S::SetHotSpotIgnoreMargins).Default(false)
        .Property("HotSpotColor", &S::GetHotSpotColor, &S::SetHotSpotColor).OfType(color).Default(clBtnFace)
        .Property("HotSpotHighlight", &S::GetHotSpotHighlight, &S::SetHotSpotHighlight).OfType(color).Default(clWindow)
        .Property("HotSpotDotColor", &S::GetHotSpotDotColor, &S::SetHotSpotDotColor).OfType(color).Default(clHighlight)
        .Property("HotSpotFrameColor", &S::GetHotSpotFrameColor, &S::SetHotSpotFrameColor).OfType(color)
        .Default(clBtnShadow)
        .Property("GradientColorAdjustment", &S::GetGradientColorAdjustment, &S::SetGradientColorAdjustment)
        .Default(30)
        .Property("GradientPath", &S::GetGradientPath, &S::SetGradientPath).Default(gpTopToBottom)
        .Event("OnHotSpotClick", &S::OnHotSpotClick);
}

// Publishes two small controls that use none of the frame or panel templates. Their entries are
// therefore independent of PublishFrames and PublishPanelLooks, and a change there does not reach
// them.
void PublishFlatPanelAndLine()
{
    using F = TFlatPanel;
    const PTypeInfo color = plat::ColorTypeInfo();
    Published<F> flat;
    // Both edge colours default to the same value, so a panel starts with equal light and dark
    // edges. A TColor keeps blue in the high byte and red in the low one: 0x8396A0 is red 160,
    // green 150 and blue 131, not the other way round. Color is left out while the parent's colour
    // is in use.
    flat.Property("Transparent", &F::GetTransparent, &F::SetTransparent).Default(false)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
        .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("ColorHighLight", &F::GetColorHighLight, &F::SetColorHighLight).OfType(color).Default(0x8396A0)
        .Property("ColorShadow", &F::GetColorShadow, &F::SetColorShadow).OfType(color).Default(0x8396A0)
        .Property("Alignment", &F::GetAlignment, &F::SetAlignment).Default(taCenter)
        // A panel docks through its dock manager from creation.
        .Property("UseDockManager", &F::GetUseDockManager, &F::SetUseDockManager).Default(true);
    PublishPopupMenu(flat);
    using L = TFarLine;
    // An unnamed publisher lives until the semicolon, so the whole table has to be one chained
    // expression. A table that is also handed to a template, like the flat panel's above, needs a
    // named publisher instead.
    Published<L>()
        // A line is black from creation, not its parent's colour.
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("PenWidth", &L::GetPenWidth, &L::SetPenWidth).Default(1)
        .Property("PenStyle", &L::GetPenStyle, &L::SetPenStyle).Default(psSolid)
        .Property("Angle", &L::GetAngle, &L::SetAngle).Default(0)
        .Property("Lock", &L::GetLock, &L::SetLock).Default(false)
        .Property("NeedPrint", &L::GetNeedPrint, &L::SetNeedPrint).Default(true);
}

// Fills the tables of the status panes from the general one to the special ones. The general
// properties go to TUiCustomStatusPane and the glyph properties to TUiCustomGlyphStatus.
// TUiStatusPane and TUiGlyphStatus get no entries of their own here, so what they publish has to
// come from these base tables.
void PublishStatusPanes()
{
    // The event type is given its name first, so it is known by the time the clock pane publishes
    // OnGetDateTime with it. The edit and combo box functions start the same way for their own
    // event types.
    RegisterEventType<TUiGetDateTimeEvent>("TUiGetDateTimeEvent");
    const PTypeInfo color = plat::ColorTypeInfo();
    using S = TUiCustomStatusPane;
    Published<S> pane;
    PublishSize(pane, 100, 20);
    // FillColor has a stored test but no default. While ParentFillColor is true, its default,
    // neither of the two is written. Once it is false, ParentFillColor is written as false and
    // FillColor with it, whatever the colour is, even one that happens to equal the parent's.
    // Removing the test would write a borrowed colour into the form.
    pane.Property("Alignment", &S::GetAlignment, &S::SetAlignment).Default(taLeftJustify)
        .Property("AutoHint", &S::GetAutoHint, &S::SetAutoHint).Default(false)
        .Property("AutoSize", [](S* c) { return c->GetAutoSize(); }, [](S* c, bool v) { c->SetAutoSize(v); })
        .Default(false)
        .Property("Blinking", &S::GetBlinking, &S::SetBlinking).Default(false)
        .Property("BlinkColor", &S::GetBlinkColor, &S::SetBlinkColor).OfType(color).Default(clHighlight)
        .Property("BlinkIntervalOff", &S::GetBlinkIntervalOff, &S::SetBlinkIntervalOff).Default(500)
        .Property("BlinkIntervalOn", &S::GetBlinkIntervalOn, &S::SetBlinkIntervalOn).Default(500)
        .Property("BorderWidth", &S::GetBorderWidth, &S::SetBorderWidth).Default(1)
        .Property("CaptionOffset", &S::GetCaptionOffset, &S::SetCaptionOffset).Default(2)
        .Property("DefaultWidth", &S::GetDefaultWidth, &S::SetDefaultWidth).Default(40)
        .Property("FillColor", &S::GetFillColor, &S::SetFillColor).OfType(color)
        .Stored([](S* c) { return !c->GetParentFillColor(); })
        .Property("ParentFillColor", &S::GetParentFillColor, &S::SetParentFillColor).Default(true)
        .Property("FlatColor", &S::GetFlatColor, &S::SetFlatColor).OfType(color).Default(clBtnShadow)
        .Property("FlatColorAdjustment", &S::GetFlatColorAdjustment, &S::SetFlatColorAdjustment).Default(30)
        .Property("FrameStyle", &S::GetFrameStyle, &S::SetFrameStyle).OfType(FrameStyleTypeInfo()).Default(fsFlat)
        .Property("FrameController", &S::GetFrameController, &S::SetFrameController)
        .Property("FrameControllerNotifications", &S::GetFrameControllerNotifications,
                  &S::SetFrameControllerNotifications)
        .Default(kAllNotifications)
        .Property("Transparent", &S::GetTransparent, &S::SetTransparent).Default(true);
    using G = TUiCustomGlyphStatus;
    // The index -1 stands for no picture in the image list, because 0 is already the first one.
    // Glyph and Images are objects and have no default value to compare with.
    Published<G>()
        .Property("Glyph", &G::GetGlyph, &G::SetGlyph)
        .Property("NumGlyphs", &G::GetNumGlyphs, &G::SetNumGlyphs).Default(1)
        .Property("GlyphAlignment", &G::GetGlyphAlignment, &G::SetGlyphAlignment).Default(gaLeft)
        .Property("GlyphOffset", &G::GetGlyphOffset, &G::SetGlyphOffset).Default(2)
        .Property("ShowGlyph", &G::GetShowGlyph, &G::SetShowGlyph).Default(true)
        .Property("Images", &G::GetImages, &G::SetImages)
        .Property("ImageIndex", &G::GetImageIndex, &G::SetImageIndex).Default(-1)
        .Property("DisabledIndex", &G::GetDisabledIndex, &G::SetDisabledIndex).Default(-1);
    using P = TUiPollingStatus;
    // The timer properties start active with an interval of 500, so a polling pane that was left
    // as created writes neither of them.
    Published<P>()
        .Property("Active", &P::GetActive, &P::SetActive).Default(true)
        .Property("Interval", &P::GetInterval, &P::SetInterval).Default(500)
        .Event("OnTimerExpired", &P::OnTimerExpired);
    using C = TUiClockStatus;
    // Width is stated once more because the clock starts at 150, while the general pane table
    // gives 100. Without this entry a clock of width 100 would be taken for an untouched pane and
    // its width would not be written.
    Published<C>()
        .Property("Width", &TControl::GetWidth, &TControl::SetWidth).Default(150)
        .Property("Format", &C::GetFormat, &C::SetFormat)
        .Event("OnGetDateTime", &C::OnGetDateTime);
    using M = TUiMarqueeStatus;
    Published<M>()
        .Property("ScrollType", &M::GetScrollType, &M::SetScrollType).Default(stRightToLeft)
        .Property("Scrolling", &M::GetScrolling, &M::SetScrolling).Default(true)
        .Property("ScrollSize", &M::GetScrollSize, &M::SetScrollSize).Default(1)
        .Property("ScrollDelay", &M::GetScrollDelay, &M::SetScrollDelay).Default(100);
}

// The caption style of every button and glyph button.
template <class C>
void PublishCaptionStyle(Published<C>& p, TAlignmentVertical verticalDefault)
{
    const PTypeInfo color = plat::ColorTypeInfo();
    // The vertical alignment is the one default the callers choose: avCenter for buttons, avTop
    // for glyph buttons. The hot track colour is written as blue, green, red from the high byte
    // down, so 0x00149BF0 is red 240, green 155 and blue 20. HotTrack itself starts off, so this
    // colour has no say until it is switched on.
    p.Property("AlignmentVertical", &C::GetAlignmentVertical, &C::SetAlignmentVertical).Default(verticalDefault)
        .Property("HotTrack", &C::GetHotTrack, &C::SetHotTrack).Default(false)
        .Property("HotTrackColor", &C::GetHotTrackColor, &C::SetHotTrackColor).OfType(color).Default(TColor(0x00149BF0))
        .Property("HotTrackColorType", &C::GetHotTrackColorType, &C::SetHotTrackColorType).Default(htctActual)
        .Property("HighlightColor", &C::GetHighlightColor, &C::SetHighlightColor).OfType(color).Default(clHighlight)
        .Property("TextStyle", &C::GetTextStyle, &C::SetTextStyle).Default(tsNormal)
        .Property("LightTextStyle", &C::GetLightTextStyle, &C::SetLightTextStyle).Default(false)
        .Property("TextHighlightColor", &C::GetTextHighlightColor, &C::SetTextHighlightColor).OfType(color)
        .Default(clBtnHighlight)
        .Property("TextShadowColor", &C::GetTextShadowColor, &C::SetTextShadowColor).OfType(color).Default(clBtnShadow)
        .Property("TextShadowDepth", &C::GetTextShadowDepth, &C::SetTextShadowDepth).Default(2);
}

// Publishes the plain button first and then the bitmap button. The second table repeats Default,
// Cancel and ModalResult with the same default values, but adds a condition for writing them, so a
// change to one of these defaults has to be made in both places.
void PublishButtons()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    {
        using B = TUiButton;
        Published<B> p;
        // ParentColor defaults to false, so a button with clBtnFace writes neither colour entry.
        // GroupIndex 0 and Down false describe a button outside a group; with AllowAllUp these
        // make up the settings of a button that stays pressed.
        p.Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
            .Stored([](TControl* c) { return !c->GetParentColor(); })
            .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
            .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
            .Property("Alignment", &B::GetAlignment, &B::SetAlignment).Default(taCenter)
            .Property("Default", &B::GetDefault, &B::SetDefault).Default(false)
            .Property("Cancel", &B::GetCancel, &B::SetCancel).Default(false)
            .Property("ModalResult", &B::GetModalResult, &B::SetModalResult).Default(0)
            .Property("GroupIndex", &B::GetGroupIndex, &B::SetGroupIndex).Default(0)
            .Property("Down", &B::GetDown, &B::SetDown).Default(false)
            .Property("AllowAllUp", &B::GetAllowAllUp, &B::SetAllowAllUp).Default(false)
            .Property("FrameColor", &B::GetFrameColor, &B::SetFrameColor).OfType(color).Default(cl3DDkShadow);
        PublishCaptionStyle(p, avCenter);
        p.Property("ThemeAware", &B::GetThemeAware, &B::SetThemeAware).Default(true)
            .Property("ShowDownPattern", &B::GetShowDownPattern, &B::SetShowDownPattern).Default(true)
            .Property("ShowFocusRect", &B::GetShowFocusRect, &B::SetShowFocusRect).Default(true)
            .Property("DropDownOnEnter", &B::GetDropDownOnEnter, &B::SetDropDownOnEnter).Default(true);
        // Size, help, menu and docking entries come from helpers shared with other controls. The
        // button passes its own starting size, 75 by 25.
        PublishSize(p, 75, 25);
        PublishHelpMenuAndDocking(p);
    }
    using G = TUiBitBtn;
    // Caption has its own test and Kind has none, so Kind is always judged by its default bkCustom
    // alone. This shared test covers Default, Cancel, ModalResult, Glyph and NumGlyphs, which are
    // thus kept or left out as a group. For these a value must differ from its default and also
    // pass the test: ModalResult 0 is not written even when the test says yes.
    auto custom = [](G* c) { return c->KindSettingsStored(); };
    Published<G>()
        .Property("Caption", [](G* c) { return c->GetCaption(); }, [](G* c, const String& v) { c->SetCaption(v); })
        .Stored([](G* c) { return c->CaptionStored(); })
        .Property("Default", &G::GetDefault, &G::SetDefault).Default(false).Stored(custom)
        .Property("Cancel", &G::GetCancel, &G::SetCancel).Default(false).Stored(custom)
        .Property("ModalResult", &G::GetModalResult, &G::SetModalResult).Default(0).Stored(custom)
        .Property("Glyph", &G::GetGlyph, &G::SetGlyph).Stored(custom)
        .Property("NumGlyphs", &G::GetNumGlyphs, &G::SetNumGlyphs).Default(1).Stored(custom)
        .Property("Kind", &G::GetKind, &G::SetKind).Default(bkCustom)
        .Property("Layout", &G::GetLayout, &G::SetLayout).Default(blGlyphLeft)
        .Property("Margin", &G::GetMargin, &G::SetMargin).Default(2)
        .Property("Spacing", &G::GetSpacing, &G::SetSpacing).Default(4)
        .Property("Images", &G::GetImages, &G::SetImages)
        .Property("ImageIndex", &G::GetImageIndex, &G::SetImageIndex).Default(-1)
        .Property("DisabledIndex", &G::GetDisabledIndex, &G::SetDisabledIndex).Default(-1);
}

// The common table belongs to TUiCustomGlyphButton, and the radio button and check box add just
// what sets them apart. An entry placed in the common table therefore concerns both kinds of
// button.
void PublishGlyphButtons()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    using G = TUiCustomGlyphButton;
    Published<G> p;
    // Checked carries two conditions. A state of false is the default and is not written, and a
    // state of true is left out as well when CheckedFromAction says that it comes from the action.
    // Writing it in that case would put a copy of the action's state into the form, which could
    // then disagree with the action.
    p.Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clWindow)
        .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("Checked", [](G* c) { return c->GetChecked(); }, [](G* c, bool v) { c->SetChecked(v); })
        .Default(false)
        .Stored([](G* c) { return !c->CheckedFromAction(); })
        .Property("Alignment", &G::GetAlignment, &G::SetAlignment).Default(taRightJustify);
    PublishCaptionStyle(p, avTop);
    // FillColor, FocusColor and Color share the default clWindow, while the disabled and read-only
    // states start with clBtnFace and clInfoBk. In the two literal colours the low byte is red:
    // 0x00008080 has red and green at 128, and 0x0000FF00 is pure green. UseCustomGlyphs is false,
    // so CustomGlyphs may be filled without taking effect yet.
    p.Property("HotTrackStyle", &G::GetHotTrackStyle, &G::SetHotTrackStyle).Default(htsInterior)
        .Property("FrameColor", &G::GetFrameColor, &G::SetFrameColor).OfType(color).Default(clBtnShadow)
        .Property("FillColor", &G::GetFillColor, &G::SetFillColor).OfType(color).Default(clWindow)
        .Property("FocusColor", &G::GetFocusColor, &G::SetFocusColor).OfType(color).Default(clWindow)
        .Property("DisabledColor", &G::GetDisabledColor, &G::SetDisabledColor).OfType(color).Default(clBtnFace)
        .Property("ReadOnly", &G::GetReadOnly, &G::SetReadOnly).Default(false)
        .Property("ReadOnlyColor", &G::GetReadOnlyColor, &G::SetReadOnlyColor).OfType(color).Default(clInfoBk)
        .Property("ReadOnlyColorOnFocus", &G::GetReadOnlyColorOnFocus, &G::SetReadOnlyColorOnFocus).Default(false)
        .Property("CustomGlyphs", &G::GetCustomGlyphs, &G::SetCustomGlyphs)
        .Property("UseCustomGlyphs", &G::GetUseCustomGlyphs, &G::SetUseCustomGlyphs).Default(false)
        .Property("TransparentColor", &G::GetTransparentColor, &G::SetTransparentColor).OfType(color)
        .Default(TColor(0x00008080))
        .Property("WinMaskColor", &G::GetWinMaskColor, &G::SetWinMaskColor).OfType(color).Default(TColor(0x0000FF00))
        .Property("Transparent", &G::GetTransparent, &G::SetTransparent).Default(false)
        .Property("TabOnEnter", &G::GetTabOnEnter, &G::SetTabOnEnter).Default(false)
        .Property("FrameController", &G::GetFrameController, &G::SetFrameController)
        .Property("FrameControllerNotifications", &G::GetFrameControllerNotifications,
                  &G::SetFrameControllerNotifications)
        .Default(kAllNotifications);
    PublishHelpMenuAndDocking(p);
    // TabStop is left out of the common table because the two kinds disagree: false for a radio
    // button, true for the check box below. Stating one default for both would make one of them
    // write the property although nobody changed it.
    Published<TUiRadioButton>().Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false);
    using C = TUiCheckBox;
    Published<C>()
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("State", &C::GetState, &C::SetState).Default(cbUnchecked)
        .Property("AllowGrayed", &C::GetAllowGrayed, &C::SetAllowGrayed).Default(false);
}

// The state colours and the flat frame of edits, combo and list boxes. A setting the frame
// controller pushes is kept by the controller, not the form.
template <class C>
void PublishFieldLook(Published<C>& p)
{
    const PTypeInfo color = plat::ColorTypeInfo();
    // Makes a stored test for one controller property. The inner lambda copies the property, which
    // it must, because the parameter is gone once own returns while the test is called later. For
    // example, own(fcpFrameColor) answers false while the controller owns the frame colour, so
    // even a colour other than clBtnShadow is then not written.
    auto own = [](TUiFrameControllerProperty property) {
        return [property](C* c) { return !c->ControllerOwns(property); };
    };
    // Color is read through GetNormalColor but set through SetColor, so the published value is the
    // normal colour and not one shown for a state such as focus or disabled. Color and FocusColor
    // ask the control's own tests, ColorStored and FocusColorStored, instead of the plain
    // ownership test used for the rest.
    p.Property("Color", [](C* c) { return c->GetNormalColor(); }, [](C* c, TColor v) { c->SetColor(v); })
        .OfType(color)
        .Default(clWindow)
        .Stored([](C* c) { return c->ColorStored(); })
        .Property("DisabledColor", &C::GetDisabledColor, &C::SetDisabledColor).OfType(color).Default(clBtnFace)
        .Stored(own(fcpDisabledColor))
        .Property("FocusColor", &C::GetFocusColor, &C::SetFocusColor).OfType(color).Default(clWindow)
        .Stored([](C* c) { return c->FocusColorStored(); });
    // List boxes have no read-only state.
    if constexpr (requires(C* c) { c->GetReadOnlyColor(); })
        p.Property("ReadOnlyColor", &C::GetReadOnlyColor, &C::SetReadOnlyColor).OfType(color).Default(clInfoBk)
            .Stored(own(fcpReadOnlyColor))
            .Property("ReadOnlyColorOnFocus", &C::GetReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
            .Default(false)
            .Stored(own(fcpReadOnlyColorOnFocus));
    // Back to the entries that edits, combo boxes and list boxes have in common. The condition
    // above looks just for GetReadOnlyColor, so a class that has it must offer the other three
    // read-only accessors as well, or the block fails to compile. FrameController and its
    // notifications carry no ownership test: the link itself has to be kept by the form, since the
    // settings left out above come back through it.
    p.Property("FrameVisible", &C::GetFrameVisible, &C::SetFrameVisible).Default(false)
        .Stored(own(fcpFrameVisible))
        .Property("FrameStyle", &C::GetFrameStyle, &C::SetFrameStyle).OfType(FrameStyleTypeInfo()).Default(fsFlat)
        .Stored(own(fcpFrameStyle))
        .Property("FrameColor", &C::GetFrameColor, &C::SetFrameColor).OfType(color).Default(clBtnShadow)
        .Stored(own(fcpFrameColor))
        .Property("FrameHotTrack", &C::GetFrameHotTrack, &C::SetFrameHotTrack).Default(false)
        .Stored(own(fcpFrameHotTrack))
        .Property("FrameHotStyle", &C::GetFrameHotStyle, &C::SetFrameHotStyle).OfType(FrameStyleTypeInfo())
        .Default(fsFlatBold)
        .Stored(own(fcpFrameHotStyle))
        .Property("FrameHotColor", &C::GetFrameHotColor, &C::SetFrameHotColor).OfType(color).Default(clBtnShadow)
        .Stored(own(fcpFrameHotColor))
        .Property("FrameSides", &C::GetFrameSides, &C::SetFrameSides).Default(AllSides)
        .Stored(own(fcpFrameSides))
        .Property("FramingPreference", &C::GetFramingPreference, &C::SetFramingPreference).Default(fpXPThemes)
        .Stored(own(fcpFramingPreference))
        .Property("FrameController", &C::GetFrameController, &C::SetFrameController)
        .Property("FrameControllerNotifications", &C::GetFrameControllerNotifications,
                  &C::SetFrameControllerNotifications)
        .Default(kAllNotifications);
}

// Publishes the edit's table and then the numeric edit's changes to it. The numeric edit turns the
// default alignment from left to right and swaps which property holds the content.
void PublishEdits()
{
    RegisterEventType<TUiRangeErrorEvent>("TUiRangeErrorEvent");
    using E = TUiEdit;
    Published<E> p;
    // The text is Text (not stored by the numeric edit, whose Value is kept instead).
    p.Withdraw("Caption");
    p.Property("Alignment", &E::GetAlignment, &E::SetAlignment).Default(taLeftJustify);
    // The field colours and frame go into the edit's own table here. ParentColor follows
    // separately because the template does not publish it; its default is false, matching a field
    // that starts with its own clWindow colour.
    PublishFieldLook(p);
    // Text has no default and no stored test, so it takes over as the written content now that
    // Caption is withdrawn. PasswordChar 0 means that no substitute character is shown, and
    // MaxLength 0 sets no limit, as for the Windows edit control.
    p.Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("AutoSelect", &E::GetAutoSelect, &E::SetAutoSelect).Default(true)
        .Property("AutoSize", [](E* c) { return c->GetAutoSize(); }, [](E* c, bool v) { c->SetAutoSize(v); })
        .Default(true)
        .Property("CharCase", &E::GetCharCase, &E::SetCharCase).Default(ecNormal)
        .Property("HideSelection", &E::GetHideSelection, &E::SetHideSelection).Default(true)
        .Property("MaxLength", &E::GetMaxLength, &E::SetMaxLength).Default(0)
        .Property("OEMConvert", &E::GetOEMConvert, &E::SetOEMConvert).Default(false)
        .Property("PasswordChar", &E::GetPasswordChar, &E::SetPasswordChar).Default(0)
        .Property("TabOnEnter", &E::GetTabOnEnter, &E::SetTabOnEnter).Default(false)
        .Property("ReadOnly", [](E* c) { return c->GetReadOnly(); }, [](E* c, bool v) { c->SetReadOnly(v); })
        .Default(false)
        .Property("Text", [](E* c) { return c->GetText(); }, [](E* c, const String& v) { c->SetText(v); })
        .Property("ImeMode", &E::GetImeMode, &E::SetImeMode).Default(imDontCare)
        .Property("ImeName", &E::GetImeName, &E::SetImeName)
        .Event("OnChange", &E::OnChange)
        .Event("OnEndDock", &E::OnEndDock)
        .Event("OnStartDock", &E::OnStartDock);
    PublishPopupMenu(p);
    using N = TUiNumericEdit;
    // Text is published again with Stored(false), so just Value reaches the form. Otherwise both
    // would be written and the formatted text could contradict the number. Value is 0 by default
    // and is then left out too: a value of 12.5 is written, 0 is not. Min and Max are both 0 at
    // first, which is harmless because CheckRange starts false.
    Published<N>()
        .Property("Alignment", &N::GetAlignment, &N::SetAlignment).Default(taRightJustify)
        .Property("Text", [](N* c) { return c->GetText(); }, [](N* c, const String& v) { c->SetText(v); })
        .Stored(false)
        .Property("Value", [](N* c) { return c->GetValue(); }, [](N* c, Extended v) { c->SetValue(v); })
        .Default(0.0)
        .Property("DisplayFormat", &N::GetDisplayFormat, &N::SetDisplayFormat)
        .Property("IntegersOnly", &N::GetIntegersOnly, &N::SetIntegersOnly).Default(true)
        .Property("Min", &N::GetMin, &N::SetMin).Default(0.0)
        .Property("Max", &N::GetMax, &N::SetMax).Default(0.0)
        .Property("CheckRange", &N::GetCheckRange, &N::SetCheckRange).Default(false)
        .Property("AllowBlank", &N::GetAllowBlank, &N::SetAllowBlank).Default(false)
        .Property("BlankValue", &N::GetBlankValue, &N::SetBlankValue).Default(0.0)
        .Property("BeepOnInvalidKey", &N::GetBeepOnInvalidKey, &N::SetBeepOnInvalidKey).Default(true)
        .Event("OnRangeError", &N::OnRangeError);
}

// The list box shares the field look with edits and combo boxes, where the read-only colours drop
// out at compile time because it has no accessor for them. The remaining entries are its own.
void PublishListBox()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    using L = TUiListBox;
    Published<L> p;
    PublishFieldLook(p);
    // GroupPrefix is a text whose usual value is stated in the test instead of a default: "//" is
    // not written, while "--" would be. If the control starts with another prefix, the literal
    // here must change with it. GroupFont is written when its changed flag is set, since a font
    // object has no single value to compare. HorzExtent gives its 0 as a Word to match the
    // property's type.
    p.Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("Items", &L::GetItems, &L::SetItems)
        .Property("Style", &L::GetStyle, &L::SetStyle).Default(lbStandard)
        .Property("MultiSelect", &L::GetMultiSelect, &L::SetMultiSelect).Default(false)
        .Property("ExtendedSelect", &L::GetExtendedSelect, &L::SetExtendedSelect).Default(true)
        .Property("Sorted", &L::GetSorted, &L::SetSorted).Default(false)
        .Property("Columns", &L::GetColumns, &L::SetColumns).Default(0)
        .Property("TabWidth", &L::GetTabWidth, &L::SetTabWidth).Default(0)
        .Property("IntegralHeight", &L::GetIntegralHeight, &L::SetIntegralHeight).Default(false)
        .Property("ItemHeight", &L::GetItemHeight, &L::SetItemHeight)
        .Property("BorderStyle", &L::GetBorderStyle, &L::SetBorderStyle).Default(bsSingle)
        .Property("IncrementalSearch", &L::GetIncrementalSearch, &L::SetIncrementalSearch).Default(true)
        .Property("BeepOnInvalidKey", &L::GetBeepOnInvalidKey, &L::SetBeepOnInvalidKey).Default(true)
        .Property("TabOnEnter", &L::GetTabOnEnter, &L::SetTabOnEnter).Default(false)
        .Property("ShowGroups", &L::GetShowGroups, &L::SetShowGroups).Default(false)
        .Property("GroupPrefix", &L::GetGroupPrefix, &L::SetGroupPrefix)
        .Stored([](L* c) { return c->GetGroupPrefix() != "//"; })
        .Property("GroupColor", &L::GetGroupColor, &L::SetGroupColor).OfType(color).Default(clInactiveCaptionText)
        .Property("GroupFont", &L::GetGroupFont, &L::SetGroupFont)
        .Stored([](L* c) { return c->GetGroupFontChanged(); })
        .Property("UseGradients", &L::GetUseGradients, &L::SetUseGradients).Default(true)
        .Property("OwnerDrawIndent", &L::GetOwnerDrawIndent, &L::SetOwnerDrawIndent).Default(0)
        .Property("ShowItemHints", &L::GetShowItemHints, &L::SetShowItemHints).Default(true)
        .Property("HorzScrollBar", &L::GetHorzScrollBar, &L::SetHorzScrollBar).Default(false)
        .Property("HorzExtent", &L::GetHorzExtent, &L::SetHorzExtent).Default(Word(0))
        .Event("OnDrawItem", &L::OnDrawItem)
        .Event("OnMeasureItem", &L::OnMeasureItem)
        .Event("OnData", &L::OnData)
        .Event("OnDataFind", &L::OnDataFind)
        .Event("OnDataObject", &L::OnDataObject)
        .Event("OnMatch", &L::OnMatch)
        .Event("OnDeleteItems", &L::OnDeleteItems)
        .Event("OnMouseEnter", &L::OnMouseEnter)
        .Event("OnMouseLeave", &L::OnMouseLeave);
}

// Combines the shared field look with the list, edit and drop-down settings of the combo box.
// Unlike the list box, it does get the read-only entries of the template.
void PublishComboBox()
{
    RegisterEventType<TUiDeleteComboItemEvent>("TUiDeleteComboItemEvent");
    const PTypeInfo color = plat::ColorTypeInfo();
    using C = TUiComboBox;
    Published<C> p;
    PublishFieldLook(p);
    // ItemIndex -1 means that no item is selected, so selecting the first item, index 0, is a
    // change and gets written. The two flat button settings repeat the ownership test in full
    // because the helper that makes such tests is local to PublishFieldLook. While the controller
    // owns them, they are left to it and not written.
    p.Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("Style", &C::GetStyle, &C::SetStyle).Default(csDropDown)
        .Property("Items", &C::GetItems, &C::SetItems)
        .Property("ItemIndex", &C::GetItemIndex, &C::SetItemIndex).Default(-1)
        .Property("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
        .Property("Sorted", &C::GetSorted, &C::SetSorted).Default(false)
        .Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Default(0)
        .Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal)
        .Property("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount).Default(8)
        .Property("Text", [](C* c) { return c->GetText(); }, [](C* c, const String& v) { c->SetText(v); })
        .Property("AutoComplete", &C::GetAutoComplete, &C::SetAutoComplete).Default(true)
        .Property("AllowEdit", &C::GetAllowEdit, &C::SetAllowEdit).Default(true)
        .Property("KeepSearchCase", &C::GetKeepSearchCase, &C::SetKeepSearchCase).Default(false)
        .Property("AutoDropDown", &C::GetAutoDropDown, &C::SetAutoDropDown).Default(false)
        .Property("BeepOnInvalidKey", &C::GetBeepOnInvalidKey, &C::SetBeepOnInvalidKey).Default(true)
        .Property("TabOnEnter", &C::GetTabOnEnter, &C::SetTabOnEnter).Default(false)
        .Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Default(false)
        .Property("DropDownWidth", &C::GetDropDownWidth, &C::SetDropDownWidth).Default(0)
        .Property("FlatButtons", &C::GetFlatButtons, &C::SetFlatButtons).Default(false)
        .Stored([](C* c) { return !c->ControllerOwns(fcpFlatButtons); })
        .Property("FlatButtonColor", &C::GetFlatButtonColor, &C::SetFlatButtonColor).OfType(color).Default(clBtnFace)
        .Stored([](C* c) { return !c->ControllerOwns(fcpFlatButtonColor); })
        .Property("Values", &C::GetValues, &C::SetValues)
        .Event("OnChange", &C::OnChange)
        .Event("OnSelect", &C::OnSelect)
        .Event("OnDropDown", &C::OnDropDown)
        .Event("OnCloseUp", &C::OnCloseUp)
        .Event("OnDrawItem", &C::OnDrawItem)
        .Event("OnMeasureItem", &C::OnMeasureItem)
        .Event("OnMatch", &C::OnMatch)
        .Event("OnNotInList", &C::OnNotInList)
        .Event("OnSelEndOk", &C::OnSelEndOk)
        .Event("OnSelEndCancel", &C::OnSelEndCancel)
        .Event("OnDeleteItem", &C::OnDeleteItem)
        .Event("OnMouseEnter", &C::OnMouseEnter)
        .Event("OnMouseLeave", &C::OnMouseLeave);
}

// The classes registered and unregistered by this part of the library; the tab controls keep a
// list of their own. The Custom base classes are listed beside the finished ones. A new control
// needs an entry here as well as a table above: without the entry a stream could not find it by
// name.
const std::vector<TClass>& ControlClasses()
{
    // A static inside the function is built at the first call, not while the program's global
    // objects are being set up. StaticClass is therefore called no earlier than the first
    // registration.
    static const std::vector<TClass> classes = {
        TUiLabel::StaticClass(),          TUiBorder::StaticClass(),         TUiSeparator::StaticClass(),
        TUiCustomPanel::StaticClass(),    TUiPanel::StaticClass(),          TUiCustomGroupBox::StaticClass(),
        TUiGroupBox::StaticClass(),       TUiStatusBar::StaticClass(),      TFlatPanel::StaticClass(),
        TFarLine::StaticClass(),          TUiCustomStatusPane::StaticClass(), TUiStatusPane::StaticClass(),
        TUiCustomGlyphStatus::StaticClass(), TUiGlyphStatus::StaticClass(), TUiPollingStatus::StaticClass(),
        TUiClockStatus::StaticClass(),    TUiMarqueeStatus::StaticClass(),
        TUiCustomButton::StaticClass(),   TUiButton::StaticClass(),         TUiBitBtn::StaticClass(),
        TUiCustomGlyphButton::StaticClass(), TUiRadioButton::StaticClass(), TUiCustomCheckBox::StaticClass(),
        TUiCheckBox::StaticClass(),       TUiCustomEdit::StaticClass(),     TUiEdit::StaticClass(),
        TUiNumericEdit::StaticClass(),
        TUiCustomListBox::StaticClass(),  TUiListBox::StaticClass(),
        TUiCustomComboBox::StaticClass(), TUiComboBox::StaticClass(),
        TUiCustomSizePanel::StaticClass(), TUiSizePanel::StaticClass(),
    };
    // Returned by reference, so registration and removal walk the very same list and cannot drift
    // apart.
    return classes;
}

} // namespace

namespace plat {

// Describes the properties once and then enters the classes in the registry. InitializeControls
// calls it at start-up. The tables come first, so a class that can be found by name already has
// its properties.
void RegisterControlClasses()
{
    // The property tables outlast UnregisterControlClasses, which does not reset this flag. A
    // later call, after a shut-down and new start within the same process, therefore skips the
    // publishing and just enters the classes again, instead of adding each property a second time.
    static bool published = false;
    if (!published) {
        PublishLabel();
        PublishBorderAndSeparator();
        PublishPanels();
        PublishSizePanel();
        PublishFlatPanelAndLine();
        PublishStatusPanes();
        PublishButtons();
        PublishGlyphButtons();
        PublishEdits();
        PublishListBox();
        PublishComboBox();
        PublishTabControls();
        // Set after the last table, so the flag stands for the complete set, the tab controls
        // included.
        published = true;
    }
    // Outside the condition on purpose: the registry entries are taken out at shut-down and have
    // to be made anew at each start.
    for (TClass cls : ControlClasses())
        RegisterClass(cls);
    for (TClass cls : TabControlClasses())
        RegisterClass(cls);
}

// The counterpart called by FinalizeControls. It removes the names from the registry but leaves
// the published properties as they are, which is what the flag in RegisterControlClasses counts
// on.
void UnregisterControlClasses()
{
    for (TClass cls : ControlClasses())
        UnRegisterClass(cls);
    // Both lists must be walked here just as they are for registering. A list added to one
    // function and not the other would leave names in the registry after shut-down.
    for (TClass cls : TabControlClasses())
        UnRegisterClass(cls);
}

} // namespace plat
