// The design surface of a report page as the designer window uses it: besides selecting
// and dragging objects it offers a hand, a zoom, a text and a format-copy tool, shows and
// edits the page's guides (moved with the mouse, dragged off the page to remove them),
// draws the column lines of a page with columns, offers a button on text objects of data
// bands that picks the field from a list, lets freshly pasted objects follow the pointer,
// and takes the fields dragged from the data tree and the guides dragged from the rulers.
//
// Like the surface it is logic without a window: the designer window answers what it
// needs through TrptPageSurfaceHost, the window of the surface (TDesignerWorkspace)
// shows the field list when asked.
#pragma once

#include "designer/surface/rptDesignSurface.h"

class TStrings;
class TrptCustomMemoView;
class TrptDataSet;
class TrptReportPage;
class TrptView;

// The workspace tools (the window's palette buttons set them).
constexpr Byte tlSelect = 0;
constexpr Byte tlHand = 1;
constexpr Byte tlZoom = 2;
constexpr Byte tlText = 3;
constexpr Byte tlFormatCopy = 4;

// An item dragged from the data tree: its insertion text ("<Alias."Field">", "<Name>" for
// a variable, a call template for a function), whether the tree shows its data tab and
// the state of its two check boxes.
struct TrptFieldDrag {
    String Text;
    bool DataTab = false;
    bool InsertField = false;
    bool InsertCaption = false;
};

// What the page surface needs of the designer window.
class TrptPageSurfaceHost {
public:
    virtual ~TrptPageSurfaceHost() = default;
    // The page tabs rebuilt and page Index shown (a deleted subreport took its page).
    virtual void ReloadPages(Integer Index) = 0;
    // The zoom of report pages, set through the window (which limits it).
    virtual Extended GetScale() = 0;
    virtual void SetScale(Extended Value) = 0;
    // The scroll box around the surface: its scroll positions (setting one keeps it
    // within the range) and its client size.
    virtual TPoint GetScrollPosition() = 0;
    virtual void SetScrollPosition(const TPoint& Position) = 0;
    virtual TSize GetViewSize() = 0;
    // The field button on text objects of data bands is offered.
    virtual bool GetDropFields() = 0;
    // Objects may be inserted (no restriction of the designer component forbids it).
    virtual bool InsertAllowed() = 0;
    // The height of a new object in the units in force, page pixels.
    virtual Extended DefaultObjectHeight() = 0;
    // The format of the last edited text object given to a new one.
    virtual void ApplySampleFormat(TrptCustomMemoView* Memo) = 0;
    // What a drag from another control carries: an item of the window's data tree (true,
    // with Drag filled), or a new guide from one of its rulers (true, Vertical for the
    // left ruler).
    virtual bool FieldDragFrom(TObject* Source, TrptFieldDrag& Drag) = 0;
    virtual bool GuideDragFrom(TObject* Source, bool& Vertical) = 0;
};

// The object name a dropped item gives: its letters, digits and underscores (the first a
// letter or underscore); "Memo" when that keeps less than two thirds of the text.
String FieldNameToIdent(const String& Text);
// The width of a text object for a field Chars characters wide: 8 page pixels a
// character, at most 100 characters, in whole grid steps.
Extended rptFieldObjectWidth(Integer Chars, Extended GridX);
// The page point of a guide dropped at client point (X, Y): divided by the scale, with
// the grid on truncated to grid steps, rounded to 8 decimals.
TrptFloatPoint rptGuideDropPoint(Integer X, Integer Y, Extended Scale, bool GridAlign, Extended GridX,
                                 Extended GridY);

class TrptPageSurface : public TrptDesignSurface {
    TALO_CLASS(TrptPageSurface, TrptDesignSurface)
public:
    explicit TrptPageSurface(TrptPageSurfaceHost* Host);
    ~TrptPageSurface() override;

    Byte GetTool() const { return tool_; }
    void SetTool(Byte Value) { tool_ = Value; }
    // The page guide under the pointer or being dragged: its index and kind (a vertical
    // guide is an x position in VGuides).
    Integer GetGuideIndex() const { return guideIndex_; }
    bool GetGuideVertical() const { return guideVertical_; }
    // The text object whose field button is offered (nil when none).
    TrptView* GetFieldMemo() const { return fieldMemo_; }
    // Pasted objects follow the pointer until the next press.
    bool GetPasteFollow() const { return pasteFollow_; }
    // The field list is open.
    bool FieldListShown = false;

    // Attaches the selection to the pointer after a paste.
    void StartPasteMove();
    // The field chosen in the open list goes to the field memo, with the dataset of its
    // band.
    void ChooseField(const String& FieldName);
    // The fields of the field memo's band (empty without a dataset).
    void GetFieldList(TStrings* List);
    // The button square of the field memo in client pixels.
    TRect FieldButtonRect() const;

    // ---- drops ----
    // Whether the page takes a field from the data tree / a guide from a ruler.
    bool AcceptsField(const TrptFieldDrag& Drag) const;
    bool AcceptsGuide() const;
    // The pointer of an accepted drag at client point (X, Y): a field shows the rectangle
    // of the object it will make, its corner 8 pixels above and left of the pointer; a
    // guide from the left ruler (Vertical) or the top ruler is drawn at the grid line.
    void FieldDragOver(const TrptFieldDrag& Drag, Integer X, Integer Y);
    void GuideDragOver(bool Vertical, Integer X, Integer Y);
    // The drop: the text object (and its caption) made and selected / the guide added.
    void DropField(const TrptFieldDrag& Drag, Integer X, Integer Y);
    void DropGuide(bool Vertical, Integer X, Integer Y);

    // ---- overrides ----
    void DeleteObjects() override;
    void DrawObjects(TCanvas* Canvas) override;
    // With the field button, which follows its text object.
    std::optional<std::vector<TRect>> MovingArea(bool WithHandles) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    // The field list is to be opened (the window shows it under FieldButtonRect).
    TNotifyEvent OnFieldListRequest;

protected:
    void ForgetObjects() override;

private:
    TrptReportPage* ReportPage() const;
    TrptDataSet* FieldMemoDataSet() const;
    void SnapshotObjects();
    void HoverGuides(Integer X, Integer Y);
    void HoverFieldMemo(Integer X, Integer Y);
    void DragGuide(Integer X, Integer Y);
    void DropGuideOffPage();
    void ZoomAt(TMouseButton Button, Integer X, Integer Y);
    // True when the release ended here (a text object was chosen for editing).
    bool TextToolRelease();
    void FormatCopyAt(Integer X, Integer Y);
    // A new text object on the page (dot-matrix on a dot-matrix page) named Ident, or
    // Ident with the smallest free number when Numbered, when Ident is "Memo" or when
    // the report has an object of that name.
    TrptCustomMemoView* NewFieldObject(const String& Ident, bool Numbered);
    // The guide list of the kind and the value of an entry.
    TStrings* Guides(bool Vertical) const;
    void DrawColumnLines(TCanvas* Canvas);
    void DrawPageGuides(TCanvas* Canvas);
    void DrawFieldButton(TCanvas* Canvas);

    TrptPageSurfaceHost* host_;
    Byte tool_ = tlSelect;
    Integer guideIndex_ = -1;
    bool guideVertical_ = false;
    TrptView* fieldMemo_ = nullptr;
    bool pasteFollow_ = false;
};
