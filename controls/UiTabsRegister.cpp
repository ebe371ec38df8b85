// The published properties and events of the page control, its sheets and the buttons of its
// tab strip (the page control publishes the tab control's properties), and the classes streams
// create.
#include "controls/ControlsRegister.h"
#include "controls/UiTabs.h"
#include "platform/gfx/ImageList.h"

namespace {

using plat::Published;

// Describes two classes in two separate chains. Both have a property named Unselected, but with
// different defaults: clWindow in the first set and clBtnText in the second.
void PublishColourSets()
{
    // Given to OfType after each colour property so that it is described as a colour; properties
    // in this file without an OfType call leave the type to their accessors.
    const PTypeInfo color = plat::ColorTypeInfo();
    using C = TUiTabColors;
    // Order matters in a chain: OfType, Default and Stored qualify the Property call just before
    // them. Here clBtnFace belongs to Shadow and clWindow to Unselected, so a property inserted
    // between a Property call and its Default would take that default over.
    Published<C>()
        .Property("HighlightBar", &C::GetHighlightBar, &C::SetHighlightBar).OfType(color).Default(clHighlight)
        .Property("Shadow", &C::GetShadow, &C::SetShadow).OfType(color).Default(clBtnFace)
        .Property("Unselected", &C::GetUnselected, &C::SetUnselected).OfType(color).Default(clWindow);
    using T = TUiTextColors;
    Published<T>()
        .Property("Disabled", &T::GetDisabled, &T::SetDisabled).OfType(color).Default(clGrayText)
        .Property("Selected", &T::GetSelected, &T::SetSelected).OfType(color).Default(clBtnText)
        .Property("Unselected", &T::GetUnselected, &T::SetUnselected).OfType(color).Default(clBtnText);
}

// Color, ParentColor, TabStop and HelpContext go through accessors of TControl and TWinControl,
// the other properties through those of the page control. As is usual for published properties, a
// value equal to its default need not be written to a stream, so each Default must agree with what
// a new control starts with, or a setting could be lost on reload.
void PublishPageControl()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    using P = TUiPageControl;
    // A named builder, where PublishColourSets uses temporaries, because PublishPopupMenu needs it
    // again after the chain.
    Published<P> p;
    // Two colours are stored on a condition: BackgroundColor only while ParentBackgroundColor is
    // false, and Color only while ParentColor is false, so a colour taken from the parent is not
    // saved as the control's own. The defaults of the two switches differ. With
    // ParentBackgroundColor true and ParentColor false, the condition holds back BackgroundColor
    // but lets Color through, and only Default(clBtnFace) then decides whether Color needs saving.
    p.Property("ActivePage", &P::GetActivePage, &P::SetActivePage)
        .Property("ActivePageDefault", &P::GetActivePageDefault, &P::SetActivePageDefault)
        .Property("AlignTabs", &P::GetAlignTabs, &P::SetAlignTabs).Default(false)
        .Property("AllowTabDragging", &P::GetAllowTabDragging, &P::SetAllowTabDragging).Default(false)
        .Property("BackgroundColor", &P::GetBackgroundColor, &P::SetBackgroundColor).OfType(color)
        .Default(clBtnFace)
        .Stored([](P* c) { return !c->GetParentBackgroundColor(); })
        .Property("BoldCurrentTab", &P::GetBoldCurrentTab, &P::SetBoldCurrentTab).Default(false)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace)
        .Stored([](TControl* c) { return !c->GetParentColor(); })
        .Property("CutCornerSize", &P::GetCutCornerSize, &P::SetCutCornerSize).Default(6)
        .Property("DblClickUndocks", &P::GetDblClickUndocks, &P::SetDblClickUndocks).Default(true)
        .Property("FlatColor", &P::GetFlatColor, &P::SetFlatColor).OfType(color).Default(clBtnShadow)
        .Property("FlatColorAdjustment", &P::GetFlatColorAdjustment, &P::SetFlatColorAdjustment).Default(0)
        .Property("HotTrack", &P::GetHotTrack, &P::SetHotTrack).Default(true)
        .Property("HotTrackColor", &P::GetHotTrackColor, &P::SetHotTrackColor).OfType(color).Default(0x149BF0)
        .Property("HotTrackColorType", &P::GetHotTrackColorType, &P::SetHotTrackColorType).Default(htctActual)
        .Property("HotTrackStyle", &P::GetHotTrackStyle, &P::SetHotTrackStyle).Default(htsTab)
        .Property("ImageAlignment", &P::GetImageAlignment, &P::SetImageAlignment).Default(ui::haCenter)
        .Property("ImageAlignmentVertical", &P::GetImageAlignmentVertical, &P::SetImageAlignmentVertical)
        .Default(ui::vaCenter)
        .Property("ImageMargin", &P::GetImageMargin, &P::SetImageMargin).Default(2)
        .Property("ImagePosition", &P::GetImagePosition, &P::SetImagePosition).Default(ipLeft)
        .Property("Images", &P::GetImages, &P::SetImages)
        .Property("Margin", &P::GetMargin, &P::SetMargin).Default(0)
        .Property("MultiLine", &P::GetMultiLine, &P::SetMultiLine).Default(false)
        .Property("ParentBackgroundColor", &P::GetParentBackgroundColor, &P::SetParentBackgroundColor).Default(true)
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("RowIndent", &P::GetRowIndent, &P::SetRowIndent).Default(5)
        .Property("RowOverlap", &P::GetRowOverlap, &P::SetRowOverlap).Default(5)
        .Property("SaveResources", &P::GetSaveResources, &P::SetSaveResources).Default(false)
        .Property("ShowCardFrame", &P::GetShowCardFrame, &P::SetShowCardFrame).Default(true)
        .Property("ShowCloseButton", &P::GetShowCloseButton, &P::SetShowCloseButton).Default(false)
        .Property("ShowMenuButton", &P::GetShowMenuButton, &P::SetShowMenuButton).Default(false)
        .Property("ShowFocusRect", &P::GetShowFocusRect, &P::SetShowFocusRect).Default(true)
        .Property("ShowFullFrame", &P::GetShowFullFrame, &P::SetShowFullFrame).Default(true)
        .Property("ShowShadow", &P::GetShowShadow, &P::SetShowShadow).Default(true)
        .Property("SoftCorners", &P::GetSoftCorners, &P::SetSoftCorners).Default(false)
        .Property("TabColors", &P::GetTabColors, &P::SetTabColors)
        .Property("TabHeight", &P::GetTabHeight, &P::SetTabHeight).Default(0)
        .Property("TabHints", &P::GetTabHints, &P::SetTabHints).Default(false)
        .Property("TabIndex", &P::GetTabIndex, &P::SetTabIndex).Default(-1)
        .Property("TabOrientation", &P::GetTabOrientation, &P::SetTabOrientation).Default(toTop)
        .Property("TabOverlap", &P::GetTabOverlap, &P::SetTabOverlap).Default(-1)
        .Property("TabSequence", &P::GetTabSequence, &P::SetTabSequence).Default(tsStandard)
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("TabStyle", &P::GetTabStyle, &P::SetTabStyle).Default(tsSingleSlant)
        .Property("TabWidth", &P::GetTabWidth, &P::SetTabWidth).Default(0)
        .Property("TextAlignment", &P::GetTextAlignment, &P::SetTextAlignment).Default(ui::haCenter)
        .Property("TextAlignmentVertical", &P::GetTextAlignmentVertical, &P::SetTextAlignmentVertical)
        .Default(ui::vaCenter)
        .Property("TextColors", &P::GetTextColors, &P::SetTextColors)
        .Property("TextOrientation", &P::GetTextOrientation, &P::SetTextOrientation).Default(orHorizontal)
        .Property("Transparent", &P::GetTransparent, &P::SetTransparent).Default(false)
        .Property("UseColoredTabs", &P::GetUseColoredTabs, &P::SetUseColoredTabs).Default(false)
        .Property("UseGradients", &P::GetUseGradients, &P::SetUseGradients).Default(true)
        .Event("OnChange", &P::OnChange)
        .Event("OnChanging", &P::OnChanging)
        .Event("OnClose", &P::OnClose)
        .Event("OnGetTextColor", &P::OnGetTextColor)
        .Event("OnPageChange", &P::OnPageChange)
        .Event("OnPaintBackground", &P::OnPaintBackground)
        .Event("OnPaintCardBackground", &P::OnPaintCardBackground)
        .Event("OnPaintTabBackground", &P::OnPaintTabBackground)
        .Event("OnScrolledTabs", &P::OnScrolledTabs)
        .Event("OnTabClick", &P::OnTabClick)
        .Event("OnTabOrderChange", &P::OnTabOrderChange)
        .Property("HelpContext", &TControl::GetHelpContext, &TControl::SetHelpContext).Default(0);
    PublishPopupMenu(p);
}

// Separates what a page keeps from what its page control decides. Color, the two image indexes,
// TabEnabled and TabVisible can be stored; PageIndex, Visible, the four bounds and Align are
// Stored(false), so they are published but not written out. TabVisible and Visible are separate
// properties, and only TabVisible is saved.
void PublishTabSheet()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    using S = TUiTabSheet;
    Published<S> p;
    // The setters of Color and Visible are lambdas taking the sheet type, so the calls are looked
    // up in TUiTabSheet first. Passing &TControl::SetVisible instead would name the base function
    // and, unless that is virtual, bypass a setter declared by the sheet. Unlike the page
    // control's Color, this one has no Stored condition tied to ParentColor.
    p.Property("Color", &TControl::GetColor, [](S* s, TColor v) { s->SetColor(v); }).OfType(color)
        .Default(clBtnFace)
        // A page has a colour of its own from creation.
        .Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false)
        .Property("DisabledIndex", &S::GetDisabledIndex, &S::SetDisabledIndex).Default(-1)
        .Property("ImageIndex", &S::GetImageIndex, &S::SetImageIndex).Default(-1)
        .Property("PageIndex", &S::GetPageIndex, &S::SetPageIndex).Stored(false)
        .Property("TabEnabled", &S::GetTabEnabled, &S::SetTabEnabled).Default(true)
        .Property("TabVisible", &S::GetTabVisible, &S::SetTabVisible).Default(true)
        // The page control shows and hides its pages; position and visibility are its (a
        // page shown from outside is refused).
        .Property("Visible", &TControl::GetVisible, [](S* s, bool v) { s->SetVisible(v); }).Stored(false)
        .Property("Left", &TControl::GetLeft, &TControl::SetLeft).Stored(false)
        .Property("Top", &TControl::GetTop, &TControl::SetTop).Stored(false)
        .Property("Width", &TControl::GetWidth, &TControl::SetWidth).Stored(false)
        .Property("Height", &TControl::GetHeight, &TControl::SetHeight).Stored(false)
        .Property("Align", &TControl::GetAlign, &TControl::SetAlign).Stored(false)
        .Event("OnPaintBackground", &S::OnPaintBackground)
        .Event("OnShow", &S::OnShow)
        .Event("OnHide", &S::OnHide);
    PublishPopupMenu(p);
}

// The strip's buttons: the scroll arrows, the close button and the menu button.
void PublishStripButtons()
{
    const PTypeInfo color = plat::ColorTypeInfo();
    using S = TUiTabScroller;
    // The scroller and the strip button each publish a FrameColor of their own with the same
    // default, clBtnShadow, so a change to that default has to be made in both chains. Orientation
    // is Stored(false), so a saved scroller does not carry it.
    Published<S>()
        .Property("FrameColor", &S::GetFrameColor, &S::SetFrameColor).OfType(color).Default(clBtnShadow)
        .Property("Orientation", &S::GetOrientation, &S::SetOrientation).Stored(false)
        .Event("OnUpRightClick", &S::OnUpRightClick)
        .Event("OnDownLeftClick", &S::OnDownLeftClick);
    using B = TUiTabStripButton;
    Published<B>().Property("FrameColor", &B::GetFrameColor, &B::SetFrameColor).OfType(color).Default(clBtnShadow);
    Published<TUiTabCloseButton>().Event("OnClose", &TUiTabCloseButton::OnClose);
}

} // namespace

namespace plat {

// The way in from other files: the four helpers have internal linkage, so a new one takes effect
// only once it is called from here.
void PublishTabControls()
{
    PublishColourSets();
    PublishPageControl();
    PublishTabSheet();
    PublishStripButtons();
}

const std::vector<TClass>& TabControlClasses()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The list is separate from the published properties: TUiTabColors,
    // TUiTextColors and TUiTabStripButton have chains above but no entry here. A new class that
    // streams must create needs an entry here as well as its chain.
    static const std::vector<TClass> classes = {TUiPageControl::StaticClass(), TUiTabSheet::StaticClass(),
                                                TUiTabScroller::StaticClass(), TUiTabCloseButton::StaticClass(),
                                                TUiTabMenuButton::StaticClass()};
    return classes;
}

} // namespace plat
