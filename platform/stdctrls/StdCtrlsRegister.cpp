// The published properties and events of the standard controls, and their entries in
// the class registry (streams and scripts create them by class name).
#include "platform/gfx/ImageList.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/CheckLst.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Mask.h"
#include "platform/stdctrls/Menus.h"

namespace plat {

namespace {

// Properties shared by the edit classes.
template <class C>
void PublishEdit(Published<C>& p)
{
    // Default applies to the property named just before it, so Text, which is followed by none,
    // declares no default. The template compiles only for a class that has all of these accessors
    // and an OnChange member. Text goes through lambdas because a lambda body is an ordinary call,
    // resolved by the normal overload and conversion rules, while a member pointer has to match
    // one exact signature.
    p.Property("AutoSelect", &C::GetAutoSelect, &C::SetAutoSelect).Default(true)
        .Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(true)
        .Property("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle).Default(bsSingle)
        .Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal)
        .Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true)
        .Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Default(0)
        .Property("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert).Default(false)
        .Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default(0)
        .Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Default(false)
        .Property("Text", [](C* c) { return c->GetText(); }, [](C* c, const String& v) { c->SetText(v); })
        .Event("OnChange", &C::OnChange);
}

// Properties shared by the list box classes; Style's default is the class's own.
template <class C>
void PublishListBox(Published<C>& p, TListBoxStyle DefaultStyle)
{
    // Style is the one entry whose default comes from the caller; the other defaults are fixed for
    // both list classes. ItemHeight and Items declare none. An entry added here reaches TListBox
    // and TCheckListBox together, but not TComboBox, which spells out its own chain.
    p.Property("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle).Default(bsSingle)
        .Property("Columns", &C::GetColumns, &C::SetColumns).Default(0)
        .Property("ExtendedSelect", &C::GetExtendedSelect, &C::SetExtendedSelect).Default(true)
        .Property("IntegralHeight", &C::GetIntegralHeight, &C::SetIntegralHeight).Default(false)
        .Property("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
        .Property("Items", &C::GetItems, &C::SetItems)
        .Property("MultiSelect", &C::GetMultiSelect, &C::SetMultiSelect).Default(false)
        .Property("Sorted", &C::GetSorted, &C::SetSorted).Default(false)
        .Property("Style", &C::GetStyle, &C::SetStyle).Default(DefaultStyle)
        .Property("TabWidth", &C::GetTabWidth, &C::SetTabWidth).Default(0)
        .Event("OnDrawItem", &C::OnDrawItem)
        .Event("OnMeasureItem", &C::OnMeasureItem)
        .Event("OnData", &C::OnData);
}

} // namespace

// Works in three steps: name the event types, describe each class through a Published builder,
// then pass the class objects to RegisterClasses. By that last call every builder has finished and
// been destroyed, so the descriptions are complete before the classes are entered by name. No
// control is created here, so a Default only declares a value and assigns nothing. The quoted
// names are what streams and scripts depend on: an accessor can be renamed freely, but changing a
// string breaks whatever refers to it.
void RegisterStdCtrlsClasses()
{
    // The event types are named before the first Event call below runs. The name is passed as a
    // string next to the template argument because C++ offers no portable way to get a type's
    // source spelling, so the two must be kept in step by hand.
    RegisterEventType<TDrawItemEvent>("TDrawItemEvent");
    RegisterEventType<TMeasureItemEvent>("TMeasureItemEvent");
    RegisterEventType<TLBGetDataEvent>("TLBGetDataEvent");
    RegisterEventType<TScrollEvent>("TScrollEvent");
    RegisterEventType<TUDClickEvent>("TUDClickEvent");
    RegisterEventType<TLVSelectItemEvent>("TLVSelectItemEvent");
    RegisterEventType<TLVChangeEvent>("TLVChangeEvent");
    // Fetched once and shared by the two Color properties below, on TPanel and TColorDialog. Both
    // pass it to OfType, which states the property's type explicitly instead of leaving it to the
    // accessor's signature.
    PTypeInfo color = ColorTypeInfo();

    {
        // A named builder is needed because PublishEdit takes a non-const reference, which a
        // temporary cannot bind to. The braces end its life before the next class starts and let
        // the name p be used again.
        Published<TEdit> p;
        // C is deduced from p as TEdit, so the accessors in the template resolve to
        // &TEdit::GetAutoSelect and so on. TEdit adds nothing to the shared set.
        PublishEdit(p);
    }
    {
        // A second instantiation of the same template: TMaskEdit gets its own full set of the edit
        // entries, not a link to those of TEdit.
        Published<TMaskEdit> p;
        PublishEdit(p);
        // The builder is still open after PublishEdit returns, so a class can append its own
        // entries. EditMask declares no default.
        p.Property("EditMask", &TMaskEdit::GetEditMask, &TMaskEdit::SetEditMask);
    }
    // TMemo does not go through PublishEdit, so a change there does not reach it. MaxLength,
    // ReadOnly and OnChange are repeated by hand with the same defaults and must be kept equal by
    // hand. The content is published as Lines; this chain has no Text, PasswordChar or CharCase.
    // An unnamed builder is enough here because it is not passed to a helper, and it lives until
    // the semicolon.
    Published<TMemo>()
        .Property("Alignment", &TMemo::GetAlignment, &TMemo::SetAlignment).Default(taLeftJustify)
        .Property("Lines", &TMemo::GetLines, &TMemo::SetLines)
        .Property("MaxLength", &TMemo::GetMaxLength, &TMemo::SetMaxLength).Default(0)
        .Property("ReadOnly", &TMemo::GetReadOnly, &TMemo::SetReadOnly).Default(false)
        .Property("ScrollBars", &TMemo::GetScrollBars, &TMemo::SetScrollBars).Default(ssNone)
        .Property("WantReturns", &TMemo::GetWantReturns, &TMemo::SetWantReturns).Default(true)
        .Property("WantTabs", &TMemo::GetWantTabs, &TMemo::SetWantTabs).Default(false)
        .Property("WordWrap", &TMemo::GetWordWrap, &TMemo::SetWordWrap).Default(true)
        .Event("OnChange", &TMemo::OnChange);
    {
        Published<TListBox> p;
        // TListBox declares lbStandard as the default of Style.
        PublishListBox(p, lbStandard);
    }
    {
        Published<TCheckListBox> p;
        // The check list declares lbOwnerDrawFixed instead, so the same Style value can be the
        // default for one list class and a departure from it for the other. This difference is why
        // the helper takes the style as a parameter.
        PublishListBox(p, lbOwnerDrawFixed);
        p.Event("OnClickCheck", &TCheckListBox::OnClickCheck);
    }
    // ItemIndex defaults to -1, which cannot be a position in a zero-based list and so can mean
    // that nothing is selected; 0 would be the first item. Items stands ahead of ItemIndex, since
    // an index has a meaning only against a filled list. Text uses lambdas as in PublishEdit.
    Published<TComboBox>()
        .Property("Style", &TComboBox::GetStyle, &TComboBox::SetStyle).Default(csDropDown)
        .Property("AutoComplete", &TComboBox::GetAutoComplete, &TComboBox::SetAutoComplete).Default(true)
        .Property("CharCase", &TComboBox::GetCharCase, &TComboBox::SetCharCase).Default(ecNormal)
        .Property("DropDownCount", &TComboBox::GetDropDownCount, &TComboBox::SetDropDownCount).Default(8)
        .Property("ItemHeight", &TComboBox::GetItemHeight, &TComboBox::SetItemHeight)
        .Property("MaxLength", &TComboBox::GetMaxLength, &TComboBox::SetMaxLength).Default(0)
        .Property("Sorted", &TComboBox::GetSorted, &TComboBox::SetSorted).Default(false)
        .Property("Text", [](TComboBox* c) { return c->GetText(); }, [](TComboBox* c, const String& v) { c->SetText(v); })
        .Property("Items", &TComboBox::GetItems, &TComboBox::SetItems)
        .Property("ItemIndex", &TComboBox::GetItemIndex, &TComboBox::SetItemIndex).Default(-1)
        .Event("OnChange", &TComboBox::OnChange)
        .Event("OnCloseUp", &TComboBox::OnCloseUp)
        .Event("OnDropDown", &TComboBox::OnDropDown)
        .Event("OnSelect", &TComboBox::OnSelect)
        .Event("OnDrawItem", &TComboBox::OnDrawItem)
        .Event("OnMeasureItem", &TComboBox::OnMeasureItem);
    // OfType has to come before the next Property call, because like Default it refers to the
    // property named last. ModalResult is given its own type information this way, while its
    // default stays a plain 0.
    Published<TButton>()
        .Property("Cancel", &TButton::GetCancel, &TButton::SetCancel).Default(false)
        .Property("Default", &TButton::GetDefault, &TButton::SetDefault).Default(false)
        .Property("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult).OfType(ModalResultTypeInfo()).Default(0)
        .Property("WordWrap", &TButton::GetWordWrap, &TButton::SetWordWrap).Default(false);
    // Checked and State describe the same mark, one as a bool and one as an enumeration that also
    // has room for the grayed state. Their defaults, false and cbUnchecked, must agree. The
    // Default(false) on its own line belongs to Checked.
    Published<TCheckBox>()
        .Property("Alignment", &TCheckBox::GetAlignment, &TCheckBox::SetAlignment).Default(taRightJustify)
        .Property("AllowGrayed", &TCheckBox::GetAllowGrayed, &TCheckBox::SetAllowGrayed).Default(false)
        .Property("Checked", [](TCheckBox* c) { return c->GetChecked(); }, [](TCheckBox* c, bool v) { c->SetChecked(v); })
            .Default(false)
        .Property("State", &TCheckBox::GetState, &TCheckBox::SetState).Default(cbUnchecked);
    // The same Alignment and Checked defaults as TCheckBox, but no State or AllowGrayed, so the
    // published state is a plain yes or no.
    Published<TRadioButton>()
        .Property("Alignment", &TRadioButton::GetAlignment, &TRadioButton::SetAlignment).Default(taRightJustify)
        .Property("Checked", [](TRadioButton* c) { return c->GetChecked(); },
                  [](TRadioButton* c, bool v) { c->SetChecked(v); })
            .Default(false);
    // AutoSize is reached through lambdas, and the indented Default(true) after it is its own.
    // FocusControl refers to another control, so there is no constant to declare as its default.
    Published<TLabel>()
        .Property("Alignment", &TLabel::GetAlignment, &TLabel::SetAlignment).Default(taLeftJustify)
        .Property("AutoSize", [](TLabel* c) { return c->GetAutoSize(); }, [](TLabel* c, bool v) { c->SetAutoSize(v); })
            .Default(true)
        .Property("FocusControl", &TLabel::GetFocusControl, &TLabel::SetFocusControl)
        .Property("Layout", &TLabel::GetLayout, &TLabel::SetLayout).Default(tlTop)
        .Property("ShowAccelChar", &TLabel::GetShowAccelChar, &TLabel::SetShowAccelChar).Default(true)
        .Property("Transparent", &TLabel::GetTransparent, &TLabel::SetTransparent).Default(false)
        .Property("WordWrap", &TLabel::GetWordWrap, &TLabel::SetWordWrap).Default(false);
    // BorderStyle takes its default from a different set of constants than the edit and panel
    // classes: sbsNone here, not bsNone. The two are not interchangeable although the property
    // name is the same.
    Published<TStaticText>()
        .Property("Alignment", &TStaticText::GetAlignment, &TStaticText::SetAlignment).Default(taLeftJustify)
        .Property("BorderStyle", &TStaticText::GetBorderStyle, &TStaticText::SetBorderStyle).Default(sbsNone)
        .Property("FocusControl", &TStaticText::GetFocusControl, &TStaticText::SetFocusControl)
        .Property("ShowAccelChar", &TStaticText::GetShowAccelChar, &TStaticText::SetShowAccelChar).Default(true);
    // The defaults form a consistent set: a range of 0 to 100 with Position 0 at its lower end.
    // When changing Min or Max here, keep the default Position inside the range.
    Published<TScrollBar>()
        .Property("Kind", &TScrollBar::GetKind, &TScrollBar::SetKind).Default(sbHorizontal)
        .Property("LargeChange", &TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange).Default(1)
        .Property("Max", &TScrollBar::GetMax, &TScrollBar::SetMax).Default(100)
        .Property("Min", &TScrollBar::GetMin, &TScrollBar::SetMin).Default(0)
        .Property("PageSize", &TScrollBar::GetPageSize, &TScrollBar::SetPageSize).Default(0)
        .Property("Position", &TScrollBar::GetPosition, &TScrollBar::SetPosition).Default(0)
        .Property("SmallChange", &TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange).Default(1)
        .Event("OnChange", &TScrollBar::OnChange)
        .Event("OnScroll", &TScrollBar::OnScroll);
    // Color is published through the accessors of TControl, but the entry and its clBtnFace
    // default belong to TPanel alone. BevelOuter is bvRaised and BevelInner bvNone, so the
    // declared default look has a single bevel of width 1.
    Published<TPanel>()
        .Property("Alignment", &TPanel::GetAlignment, &TPanel::SetAlignment).Default(taCenter)
        .Property("BevelInner", &TPanel::GetBevelInner, &TPanel::SetBevelInner).Default(bvNone)
        .Property("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter).Default(bvRaised)
        .Property("BevelWidth", &TPanel::GetBevelWidth, &TPanel::SetBevelWidth).Default(1)
        .Property("BorderStyle", &TPanel::GetBorderStyle, &TPanel::SetBorderStyle).Default(bsNone)
        .Property("FullRepaint", &TPanel::GetFullRepaint, &TPanel::SetFullRepaint).Default(true)
        .Property("Locked", &TPanel::GetLocked, &TPanel::SetLocked).Default(false)
        .Property("UseDockManager", &TPanel::GetUseDockManager, &TPanel::SetUseDockManager).Default(true)
        .Property("Color", &TControl::GetColor, &TControl::SetColor).OfType(color).Default(clBtnFace);
    // Shape and Style have separate constants that share the bs prefix, which BorderStyle uses as
    // well. Check which property a bs constant belongs to before reusing it.
    Published<TBevel>()
        .Property("Shape", &TBevel::GetShape, &TBevel::SetShape).Default(bsBox)
        .Property("Style", &TBevel::GetStyle, &TBevel::SetStyle).Default(bsLowered);
    // Brush and Pen are objects, not simple values, so only Shape has a constant to declare as its
    // default.
    Published<TShape>()
        .Property("Brush", &TShape::GetBrush, &TShape::SetBrush)
        .Property("Pen", &TShape::GetPen, &TShape::SetPen)
        .Property("Shape", &TShape::GetShape, &TShape::SetShape).Default(stRectangle);
    Published<TImage>()
        .Property("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false)
        .Property("Picture", &TImage::GetPicture, &TImage::SetPicture)
        .Property("Proportional", &TImage::GetProportional, &TImage::SetProportional).Default(false)
        .Property("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false)
        .Property("Transparent", &TImage::GetTransparent, &TImage::SetTransparent).Default(false);
    // The event is the whole entry: this class publishes no property of its own here.
    Published<TPaintBox>().Event("OnPaint", &TPaintBox::OnPaint);
    // Columns defaults to 1 here but to 0 in the list boxes, so the two cannot share a constant.
    // ItemIndex uses -1 for no choice, as in TComboBox.
    Published<TRadioGroup>()
        .Property("Columns", &TRadioGroup::GetColumns, &TRadioGroup::SetColumns).Default(1)
        .Property("Items", &TRadioGroup::GetItems, &TRadioGroup::SetItems)
        .Property("ItemIndex", &TRadioGroup::GetItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
    // Max is 10 here, not 100 as in the scroll bar, progress bar and up-down control. With
    // LineSize 1 and PageSize 2, the default range of 0 to 10 is crossed in ten line steps or five
    // page steps.
    Published<TTrackBar>()
        .Property("Frequency", &TTrackBar::GetFrequency, &TTrackBar::SetFrequency).Default(1)
        .Property("LineSize", &TTrackBar::GetLineSize, &TTrackBar::SetLineSize).Default(1)
        .Property("Max", &TTrackBar::GetMax, &TTrackBar::SetMax).Default(10)
        .Property("Min", &TTrackBar::GetMin, &TTrackBar::SetMin).Default(0)
        .Property("Orientation", &TTrackBar::GetOrientation, &TTrackBar::SetOrientation).Default(trHorizontal)
        .Property("PageSize", &TTrackBar::GetPageSize, &TTrackBar::SetPageSize).Default(2)
        .Property("Position", &TTrackBar::GetPosition, &TTrackBar::SetPosition).Default(0)
        .Event("OnChange", &TTrackBar::OnChange);
    // With Step 10, the default range of 0 to 100 is filled in ten steps. Changing Max or Step
    // alone alters that count.
    Published<TProgressBar>()
        .Property("Max", &TProgressBar::GetMax, &TProgressBar::SetMax).Default(100)
        .Property("Min", &TProgressBar::GetMin, &TProgressBar::SetMin).Default(0)
        .Property("Position", &TProgressBar::GetPosition, &TProgressBar::SetPosition).Default(0)
        .Property("Smooth", &TProgressBar::GetSmooth, &TProgressBar::SetSmooth).Default(false)
        .Property("Step", &TProgressBar::GetStep, &TProgressBar::SetStep).Default(10);
    // Associate points to another control and has no default; the range, Increment and Position
    // are plain numbers and do.
    Published<TUpDown>()
        .Property("Associate", &TUpDown::GetAssociate, &TUpDown::SetAssociate)
        .Property("Increment", &TUpDown::GetIncrement, &TUpDown::SetIncrement).Default(1)
        .Property("Max", &TUpDown::GetMax, &TUpDown::SetMax).Default(100)
        .Property("Min", &TUpDown::GetMin, &TUpDown::SetMin).Default(0)
        .Property("Position", &TUpDown::GetPosition, &TUpDown::SetPosition).Default(0)
        .Property("Wrap", &TUpDown::GetWrap, &TUpDown::SetWrap).Default(false)
        .Event("OnClick", &TUpDown::OnClick);
    // The panels of a status bar are described here, but TStatusPanel is not in the
    // RegisterClasses list at the end. Its Width default of 50 matches that of TListColumn.
    Published<TStatusPanel>()
        .Property("Alignment", &TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment).Default(taLeftJustify)
        .Property("Bevel", &TStatusPanel::GetBevel, &TStatusPanel::SetBevel).Default(pbLowered)
        .Property("Style", &TStatusPanel::GetStyle, &TStatusPanel::SetStyle).Default(psText)
        .Property("Text", &TStatusPanel::GetText, &TStatusPanel::SetText)
        .Property("Width", &TStatusPanel::GetWidth, &TStatusPanel::SetWidth).Default(50);
    Published<TStatusBar>()
        .Property("Panels", &TStatusBar::GetPanels, &TStatusBar::SetPanels)
        .Property("SimplePanel", &TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel).Default(false)
        .Property("SimpleText", &TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText)
        .Property("SizeGrip", &TStatusBar::GetSizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    // Like TStatusPanel, described here but not entered in the list at the end.
    Published<TListColumn>()
        .Property("Caption", &TListColumn::GetCaption, &TListColumn::SetCaption)
        .Property("Width", &TListColumn::GetWidth, &TListColumn::SetWidth).Default(50);
    // Columns shares its name with the integer property of the list boxes, but here it is the set
    // of column objects, so it has no numeric default. LargeImages likewise declares none.
    Published<TListView>()
        .Property("Columns", &TListView::GetColumns, &TListView::SetColumns)
        .Property("GridLines", &TListView::GetGridLines, &TListView::SetGridLines).Default(false)
        .Property("HideSelection", &TListView::GetHideSelection, &TListView::SetHideSelection).Default(true)
        .Property("HotTrack", &TListView::GetHotTrack, &TListView::SetHotTrack).Default(false)
        .Property("LargeImages", &TListView::GetLargeImages, &TListView::SetLargeImages)
        .Property("ReadOnly", &TListView::GetReadOnly, &TListView::SetReadOnly).Default(false)
        .Property("RowSelect", &TListView::GetRowSelect, &TListView::SetRowSelect).Default(false)
        .Property("ShowColumnHeaders", &TListView::GetShowColumnHeaders, &TListView::SetShowColumnHeaders).Default(true)
        .Property("ViewStyle", &TListView::GetViewStyle, &TListView::SetViewStyle).Default(vsIcon)
        .Event("OnChange", &TListView::OnChange)
        .Event("OnSelectItem", &TListView::OnSelectItem);
    // Margin defaults to -1, which cannot be a real distance and so stays distinct from 0, a
    // margin of no width. The entries of TButton, such as ModalResult, are not repeated here.
    Published<TBitBtn>()
        .Property("Kind", &TBitBtn::GetKind, &TBitBtn::SetKind).Default(bkCustom)
        .Property("Layout", &TBitBtn::GetLayout, &TBitBtn::SetLayout).Default(blGlyphLeft)
        .Property("Margin", &TBitBtn::GetMargin, &TBitBtn::SetMargin).Default(-1)
        .Property("Spacing", &TBitBtn::GetSpacing, &TBitBtn::SetSpacing).Default(4);
    Published<TSpeedButton>()
        .Property("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false)
        .Property("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown).Default(false)
        .Property("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat).Default(false)
        .Property("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex).Default(0)
        .Property("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    // ImageIndex defaults to -1 because 0 would already name the first image. ShortCut gets its
    // type information through OfType, as ModalResult does, with 0 as its default.
    Published<TMenuItem>()
        .Property("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption)
        .Property("Checked", &TMenuItem::GetChecked, &TMenuItem::SetChecked).Default(false)
        .Property("Enabled", &TMenuItem::GetEnabled, &TMenuItem::SetEnabled).Default(true)
        .Property("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex).Default(0)
        .Property("ImageIndex", &TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex).Default(-1)
        .Property("RadioItem", &TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem).Default(false)
        .Property("ShortCut", &TMenuItem::GetShortCut, &TMenuItem::SetShortCut).OfType(ShortCutTypeInfo()).Default(0)
        .Property("Visible", &TMenuItem::GetVisible, &TMenuItem::SetVisible).Default(true)
        .Event("OnClick", &TMenuItem::OnClick);
    Published<TPopupMenu>()
        .Property("Alignment", &TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment).Default(paLeft)
        .Property("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup).Default(true)
        .Event("OnPopup", &TPopupMenu::OnPopup);
    // FilterIndex counts from 1, as the Windows file dialogs do, so its default picks the first
    // filter. The default of Options is a set with exactly two members, so clearing either one is
    // a departure from the default just as adding a third is.
    Published<TOpenDialog>()
        .Property("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt)
        .Property("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName)
        .Property("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter)
        .Property("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex).Default(1)
        .Property("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir)
        .Property("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
            .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing})
        .Property("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle);
    // Ctl3D and HelpContext appear in this chain and in none of the other dialog chains.
    // TCommonDialog is also left out of the list at the end.
    Published<TCommonDialog>()
        .Property("Ctl3D", &TCommonDialog::GetCtl3D, &TCommonDialog::SetCtl3D).Default(true)
        .Property("HelpContext", &TCommonDialog::GetHelpContext, &TCommonDialog::SetHelpContext).Default(0);
    // Color uses the shared type information but, unlike the one on TPanel, declares no default.
    // The default of Options is written as an explicitly typed empty set.
    Published<TColorDialog>()
        .Property("Color", &TColorDialog::GetColor, &TColorDialog::SetColor).OfType(color)
        .Property("CustomColors", &TColorDialog::GetCustomColors, &TColorDialog::SetCustomColors)
        .Property("Options", &TColorDialog::GetOptions, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
    // Unlike the color dialog, the default Options here is not empty: it holds fdEffects. Font is
    // an object and declares no default.
    Published<TFontDialog>()
        .Property("Font", &TFontDialog::GetFont, &TFontDialog::SetFont)
        .Property("Device", &TFontDialog::GetDevice, &TFontDialog::SetDevice).Default(fdScreen)
        .Property("MinFontSize", &TFontDialog::GetMinFontSize, &TFontDialog::SetMinFontSize).Default(0)
        .Property("MaxFontSize", &TFontDialog::GetMaxFontSize, &TFontDialog::SetMaxFontSize).Default(0)
        .Property("Options", &TFontDialog::GetOptions, &TFontDialog::SetOptions)
            .Default(TFontDialogOptions{fdEffects});
    // Copies starts at 1 while the page numbers all start at 0, and PrintRange defaults to
    // prAllPages, so the declared defaults select no particular pages.
    Published<TPrintDialog>()
        .Property("Collate", &TPrintDialog::GetCollate, &TPrintDialog::SetCollate).Default(false)
        .Property("Copies", &TPrintDialog::GetCopies, &TPrintDialog::SetCopies).Default(1)
        .Property("FromPage", &TPrintDialog::GetFromPage, &TPrintDialog::SetFromPage).Default(0)
        .Property("MinPage", &TPrintDialog::GetMinPage, &TPrintDialog::SetMinPage).Default(0)
        .Property("MaxPage", &TPrintDialog::GetMaxPage, &TPrintDialog::SetMaxPage).Default(0)
        .Property("Options", &TPrintDialog::GetOptions, &TPrintDialog::SetOptions).Default(TPrintDialogOptions{})
        .Property("PrintToFile", &TPrintDialog::GetPrintToFile, &TPrintDialog::SetPrintToFile).Default(false)
        .Property("PrintRange", &TPrintDialog::GetPrintRange, &TPrintDialog::SetPrintRange).Default(prAllPages)
        .Property("ToPage", &TPrintDialog::GetToPage, &TPrintDialog::SetToPage).Default(0);
    // The default Options hold frDown, so a downward search is the declared default and an upward
    // one is the exception.
    Published<TFindDialog>()
        .Property("FindText", &TFindDialog::GetFindText, &TFindDialog::SetFindText)
        .Property("Options", &TFindDialog::GetOptions, &TFindDialog::SetOptions).Default(TFindOptions{frDown})
        .Event("OnFind", &TFindDialog::OnFind);
    // Lists only what replacing needs beyond finding; FindText, Options and OnFind are not
    // repeated.
    Published<TReplaceDialog>()
        .Property("ReplaceText", &TReplaceDialog::GetReplaceText, &TReplaceDialog::SetReplaceText)
        .Event("OnReplace", &TReplaceDialog::OnReplace);

    // This list and the builders above are maintained separately, and neither fills the other.
    // Some classes here have no builder of their own, among them the TCustom classes, TGroupBox,
    // TSplitter, TMainMenu and TSaveDialog. In the other direction, TStatusPanel, TListColumn and
    // TCommonDialog have a builder but no entry. A new control that must be created by name needs
    // a line here even when its properties are already published.
    RegisterClasses({TCustomEdit::StaticClass(), TEdit::StaticClass(), TCustomMemo::StaticClass(),
                     TMemo::StaticClass(), TCustomMaskEdit::StaticClass(), TMaskEdit::StaticClass(),
                     TCustomListBox::StaticClass(), TListBox::StaticClass(), TCustomComboBox::StaticClass(),
                     TComboBox::StaticClass(), TButtonControl::StaticClass(), TCustomButton::StaticClass(),
                     TButton::StaticClass(), TCustomCheckBox::StaticClass(), TCheckBox::StaticClass(),
                     TRadioButton::StaticClass(), TCustomLabel::StaticClass(), TLabel::StaticClass(),
                     TCustomStaticText::StaticClass(), TStaticText::StaticClass(), TCustomGroupBox::StaticClass(),
                     TGroupBox::StaticClass(), TScrollBar::StaticClass(), TCustomPanel::StaticClass(),
                     TPanel::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(), TImage::StaticClass(),
                     TPaintBox::StaticClass(), TSplitter::StaticClass(), TCustomRadioGroup::StaticClass(),
                     TRadioGroup::StaticClass(), TTrackBar::StaticClass(), TProgressBar::StaticClass(),
                     TUpDown::StaticClass(), TStatusBar::StaticClass(), TListView::StaticClass(), TBitBtn::StaticClass(),
                     TSpeedButton::StaticClass(), TMenuItem::StaticClass(), TMenu::StaticClass(),
                     TPopupMenu::StaticClass(), TMainMenu::StaticClass(), TOpenDialog::StaticClass(),
                     TSaveDialog::StaticClass(), TColorDialog::StaticClass(), TFontDialog::StaticClass(),
                     TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(), TFindDialog::StaticClass(),
                     TReplaceDialog::StaticClass(), TCheckListBox::StaticClass()});
}

} // namespace plat
