// Track bar, progress bar, up-down buttons, status bar, page control with its tab
// sheets and tab control, drawn in the classic look.
#pragma once

#include "platform/rtti/Collection.h"
#include "platform/stdctrls/StdCtrls.h"

TALO_ENUM(TTrackBarOrientation, trHorizontal, trVertical);
TALO_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth);
TALO_ENUM(TTickStyle, tsNone, tsAuto, tsManual);
TALO_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical);
TALO_ENUM(TUDAlignButton, udLeft, udRight);
TALO_ENUM(TUDOrientation, udHorizontal, udVertical);
TALO_ENUM(TUDBtnType, btNext, btPrev);
TALO_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised);
TALO_ENUM(TStatusPanelStyle, psText, psOwnerDraw);

using TUDClickEvent = TEvent<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TTrackBar : public TCustomControl {
    TALO_CLASS(TTrackBar, TCustomControl)
public:
    explicit TTrackBar(TComponent* AOwner);
    Integer GetMin() const { return min_; }
    void SetMin(Integer Value);
    Integer GetMax() const { return max_; }
    void SetMax(Integer Value);
    Integer GetPosition() const { return position_; }
    void SetPosition(Integer Value);
    TTrackBarOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation Value);
    Integer GetFrequency() const { return frequency_; }
    void SetFrequency(Integer Value);
    Integer GetLineSize() const { return lineSize_; }
    void SetLineSize(Integer Value) { lineSize_ = Value; }
    Integer GetPageSize() const { return pageSize_; }
    void SetPageSize(Integer Value) { pageSize_ = Value; }
    TTickMark GetTickMarks() const { return tickMarks_; }
    void SetTickMarks(TTickMark Value);
    TTickStyle GetTickStyle() const { return tickStyle_; }
    void SetTickStyle(TTickStyle Value);
    // Where the thumb is drawn, in client coordinates.
    TRect ThumbRect();
    TNotifyEvent OnChange;

    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

protected:
    void Paint() override;
    virtual void Changed();

private:
    TRect ChannelRect();
    Integer PosFromPixel(Integer pixel);
    // Pixels from the channel's start of Value along Length (counted wide: the range may
    // span every integer); the position moved by Delta within the range.
    Integer TickOffset(Integer Length, Integer Value) const;
    void MoveBy(Int64 Delta);
    Integer min_ = 0, max_ = 10, position_ = 0, frequency_ = 1, lineSize_ = 1, pageSize_ = 2;
    TTrackBarOrientation orientation_ = trHorizontal;
    TTickMark tickMarks_ = tmBottomRight;
    TTickStyle tickStyle_ = tsAuto;
    bool dragging_ = false;
    Integer grab_ = 0;
};

class TProgressBar : public TCustomControl {
    TALO_CLASS(TProgressBar, TCustomControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    Integer GetMin() const { return min_; }
    void SetMin(Integer Value);
    Integer GetMax() const { return max_; }
    void SetMax(Integer Value);
    Integer GetPosition() const { return position_; }
    void SetPosition(Integer Value);
    Integer GetStep() const { return step_; }
    void SetStep(Integer Value) { step_ = Value; }
    bool GetSmooth() const { return smooth_; }
    void SetSmooth(bool Value);
    TProgressBarOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TProgressBarOrientation Value);
    // Moves by Step, wrapping to Min past Max as the native bar does.
    void StepIt();
    void StepBy(Integer Delta);

protected:
    void Paint() override;

private:
    Integer min_ = 0, max_ = 100, position_ = 0, step_ = 10;
    bool smooth_ = false;
    TProgressBarOrientation orientation_ = pbHorizontal;
};

class TCustomUpDown : public TCustomControl {
    TALO_CLASS(TCustomUpDown, TCustomControl)
public:
    explicit TCustomUpDown(TComponent* AOwner);
    // Gives the associate its window procedure back.
    ~TCustomUpDown() override;
    Integer GetMin() const { return min_; }
    void SetMin(Integer Value) { min_ = Value; }
    Integer GetMax() const { return max_; }
    void SetMax(Integer Value) { max_ = Value; }
    // The number the associate shows when it is a whole number within the range (the
    // user may have typed it), else the last position set or stepped to.
    Integer GetPosition() const;
    void SetPosition(Integer Value);
    Integer GetIncrement() const { return increment_; }
    void SetIncrement(Integer Value) { increment_ = Value; }
    bool GetWrap() const { return wrap_; }
    void SetWrap(bool Value) { wrap_ = Value; }
    bool GetThousands() const { return thousands_; }
    void SetThousands(bool Value) { thousands_ = Value; }
    bool GetArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool Value) { arrowKeys_ = Value; }
    TUDOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TUDOrientation Value);
    TUDAlignButton GetAlignButton() const { return alignButton_; }
    void SetAlignButton(TUDAlignButton Value) { alignButton_ = Value; }
    // The control whose text shows the position (an edit beside the buttons).
    TWinControl* GetAssociate() const { return associate_; }
    void SetAssociate(TWinControl* Value);
    // A press on one of the arrows.
    void Press(TUDBtnType Button);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual bool CanChange();

private:
    void UpdateAssociate();
    void PlaceBesideAssociate();
    Integer min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    bool wrap_ = false, thousands_ = true, arrowKeys_ = true;
    TUDOrientation orientation_ = udVertical;
    TUDAlignButton alignButton_ = udRight;
    TWinControl* associate_ = nullptr;
    Integer pressed_ = -1;
    TWndMethod associateProc_;
};

class TUpDown : public TCustomUpDown {
    TALO_CLASS(TUpDown, TCustomUpDown)
public:
    explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

class TStatusPanel : public TCollectionItem {
    TALO_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
    void Assign(TPersistent* Source) override;
    const String& GetText() const { return text_; }
    void SetText(const String& Value);
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer Value);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel GetBevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle GetStyle() const { return style_; }
    void SetStyle(TStatusPanelStyle Value);

private:
    String text_;
    Integer width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
    TStatusPanelStyle style_ = psText;
};

class TStatusBar;

class TStatusPanels : public TCollection {
    TALO_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* StatusBar = nullptr);
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* GetItems(Integer Index) const { return static_cast<TStatusPanel*>(GetItem(Index)); }

protected:
    TPersistent* GetOwner() const override;
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* statusBar_;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
    TALO_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    TStatusPanels* GetPanels() const { return panels_.get(); }
    void SetPanels(TStatusPanels* Value) { panels_->Assign(Value); }
    bool GetSimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool Value);
    const String& GetSimpleText() const { return simpleText_; }
    void SetSimpleText(const String& Value);
    bool GetSizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool Value);
    // The rectangle of panel Index in client coordinates. The panels run from the left
    // edge, or from the right one in a bar that aligns from the right.
    TRect PanelRect(Integer Index);
    TDrawPanelEvent OnDrawPanel;

protected:
    void Paint() override;
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

private:
    std::unique_ptr<TStatusPanels> panels_;
    bool simplePanel_ = false;
    String simpleText_;
    bool sizeGrip_ = true;
};

// ---- page control ----

class TPageControl;

// One page of a page control: a container shown while its tab is the active one. Its
// caption is the tab's text.
class TTabSheet : public TWinControl {
    TALO_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* GetPageControl() const { return pageControl_; }
    // Moves the sheet to the end of another page control's pages (nullptr: to none).
    void SetPageControl(TPageControl* Value);
    // The position among the page control's pages, hidden tabs included.
    Integer GetPageIndex() const;
    void SetPageIndex(Integer Value);
    // The position among the visible tabs, -1 when the tab is hidden.
    Integer GetTabIndex() const;
    bool GetTabVisible() const { return tabVisible_; }
    // A hidden tab is not offered; when it was the active page, the next visible one is.
    void SetTabVisible(bool Value);
    void Dispatch(TMessage& Message) override;

protected:
    void PaintWindow(HDC DC) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

// Pages behind a row of tabs (several rows with MultiLine, the row of the active tab
// next to the pages): a click on a tab shows its page. Without MultiLine, tabs beyond the
// width are not shown (there are no scroll buttons).
class TPageControl : public TCustomControl {
    TALO_CLASS(TPageControl, TCustomControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    Integer GetPageCount() const { return Integer(pages_.size()); }
    TTabSheet* GetPage(Integer Index) const { return pages_.at(size_t(Index)); }
    TTabSheet* GetActivePage() const { return active_; }
    // Shows the page (a page of another control, or hidden, is ignored); no events.
    void SetActivePage(TTabSheet* Value);
    Integer GetActivePageIndex() const;
    void SetActivePageIndex(Integer Value);
    // The next (or previous) page with a visible tab after Current, wrapping round.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;
    // Activates the next page as the user would: OnChanging may refuse, OnChange follows.
    void SelectNextPage(bool GoForward);
    bool GetMultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    // The visible tab at a point of the client area, -1 for none; its rectangle.
    Integer IndexOfTabAt(Integer X, Integer Y);
    TRect TabRect(Integer TabIndex);
    // The area the pages fill.
    void AdjustClientRect(TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, Integer Index);
    // Tries to show Page as the user chose it.
    void ChangeActivePage(TTabSheet* Page);
    // Shows the active page only and lays the pages out again.
    void ShowActive();
    std::vector<TTabSheet*> VisibleTabs() const;
    // The captions of the visible tabs and the index of the active one among them.
    std::vector<String> TabCaptions(Integer* Active) const;
    // The tab rectangles in visible-tab order, laid out for the current width and font,
    // and the bottom of the tab rows.
    std::vector<TRect> LayoutTabs(Integer* Bottom = nullptr);

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    bool multiLine_ = false;
};

// ---- tab control ----

class TStringList;

// A row of tabs (several rows with MultiLine) over a framed display area, without pages:
// the owner shows what the chosen tab stands for. A click on a tab chooses it as the user
// would (OnChanging may refuse, OnChange follows). Without MultiLine, tabs beyond the
// width are not shown. It takes child controls in its display area.
class TTabControl : public TCustomControl {
    TALO_CLASS(TTabControl, TCustomControl)
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;

    // The captions of the tabs; changing them lays the tabs out again. The first tab
    // added becomes the chosen one; removing tabs keeps the index within them.
    TStrings* GetTabs() const;
    void SetTabs(TStrings* Value);
    // The chosen tab, -1 for none. Setting it fires no events; an index outside the tabs
    // chooses none.
    Integer GetTabIndex() const { return tabIndex_; }
    void SetTabIndex(Integer Value);
    bool GetMultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    // The tab at a point of the client area, -1 for none; a tab's rectangle.
    Integer IndexOfTabAt(Integer X, Integer Y);
    TRect TabRect(Integer Index);
    // The display area inside the frame under the tabs.
    TRect GetDisplayRect();
    void AdjustClientRect(TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // Whether the chosen tab may be left (OnChanging), and the notice that it was.
    virtual bool CanChange();
    virtual void Change();

private:
    void TabsChanged();
    std::vector<String> Captions() const;
    std::vector<TRect> LayoutTabs(Integer* Bottom = nullptr);

    std::unique_ptr<TStringList> tabs_;
    Integer tabIndex_ = -1;
    bool multiLine_ = false;
};
