// The base of every object a report page holds: TR2View, its printable branch
// TR2ReportView (frames, background, data binding, the common stream part, one copy per
// band output) and TR2StretcheableView (objects whose height follows their content); the
// frame lines and the report's units of length.
//
// Geometry is kept in internal units, thousandths of a millimetre; screen pixels count at
// 96 per inch. While a report is prepared or its pages drawn (the report's OutputMode is
// not 0) an object measures in pixels, otherwise in the process-wide display unit.
#pragma once

#include "platform/gfx/Graphics.h"
#include "report2/objects/R2_Common.h"

#include <memory>

class TMenuItem;
class TPopupMenu;
class TStream;
class TStringList;
class TR2CustomBandView;
class TR2CustomPage;
class TR2Dataset;
class TR2Report;
class TR2View;

// ---- units -----------------------------------------------------------------------------

enum : Integer { r2uPixels = 0, r2uInches = 1, r2uMillimetres = 2, r2uInternal = 3 };

// The display unit of report objects outside a run (pixels at start-up).
extern Integer R2Units;

// An internal value in a unit, and back (rounded half to even); any other unit gives 0.
Double ToUnits(Int64 Value, Integer Unit);
Integer FromUnits(Double Value, Integer Unit);
// A measure written through a property or a script, in internal units: beyond what a page
// holds (as a file keeps it) ERangeError naming What, before anything changes.
Integer MeasureFromUnits(Double Value, Integer Unit, const char* What);
Integer UnitsToPixels(Integer Unit, Double Value);
Double PixelsToUnits(Double Pixels, Integer Unit);

// ---- enumerations ------------------------------------------------------------------------

TALO_ENUM(TR2PenStyle, rmpsSolid, rmpsDash, rmpsDot, rmpsDashDot, rmpsDashDotDot, rmpsClear, rmpsInsideFrame,
          rmpsDouble);
TALO_ENUM(TR2Restriction, rmrtDontModify, rmrtDontSize, rmrtDontMove, rmrtDontDelete, rmrtDontEditMemo);
using TR2Restrictions = Set<TR2Restriction>;
TALO_ENUM(TR2BandAlign, rmbaNone, rmbaLeft, rmbaRight, rmbaBottom, rmbaTop, rmbaCenter);

// The bits of an object's flag word. Bits 0 to 17 mean other things on bands.
enum : Integer {
    r2fWordWrap = 0,   // PictureCenter on pictures
    r2fWordBreak = 1,  // PictureRatio
    r2fAutoWidth = 2,  // PictureStretched
    r2fDirectDraw = 3,
    r2fSuppressRepeated = 4,
    r2fHideZeros = 5,
    r2fRightToLeft = 7,
    r2fMergeRepeated = 8,
    r2fTotalCalc = 9,
    r2fCalcNoVisible = 10,
    r2fMangeTag = 11,
    r2fExportAsNumber = 12,
    r2fOutBigNum = 13,
    r2fParentWidth = 19,
    r2fTransparent = 20,
    r2fReprintOnOverFlow = 21,
    r2fTextOnly = 22,
    r2fPrintAtAppendBlank = 24,
    r2fNotify = 25,
    r2fPrintable = 27,
    r2fPrintFrame = 28,
    r2fParentHeight = 29,
    r2fStretched = 31,
};

// The colour that means "no fill".
inline constexpr TColor R2NoColor = 0x1FFFFFFF;

// How a value is shown: category 0 as is, 1 number, 2 date, 3 time, 4 Boolean; the
// sub-format's index in the category's table (4 or 7: the format text itself); the
// decimal places and the decimal separator of numbers.
struct TR2FormatRecord {
    Byte Category = 0;
    Byte SubFormat = 0;
    Byte Decimals = 2;
    char Separator = '.';
};

// ---- frame lines -----------------------------------------------------------------------

class TR2FrameLine : public TPersistent {
    TALO_CLASS(TR2FrameLine, TPersistent)
public:
    explicit TR2FrameLine(TR2View* Owner = nullptr) : owner_(Owner) {}

    void Assign(TPersistent* Source) override;

    bool GetVisible() const { return Visible; }
    void SetVisible(bool Value) { Visible = Value; }
    TR2PenStyle GetStyle() const { return Style; }
    void SetStyle(TR2PenStyle Value) { Style = Value; }
    TColor GetColor() const { return Color; }
    void SetColor(TColor Value) { Color = Value; }
    // The width in the owner's current unit.
    Double GetWidth() const;
    void SetWidth(Double Value);
    Integer WidthPixels() const;

    bool Visible = false;
    TR2PenStyle Style = rmpsSolid;
    TColor Color = clBlack;
    Integer Width = 265;   // internal units: one pixel

private:
    TR2View* owner_;
};

// ---- TR2View ---------------------------------------------------------------------------

enum TR2FrameSide : Integer { r2sLeft, r2sTop, r2sRight, r2sBottom };

class TR2View : public TR2CustomView {
    TALO_CLASS(TR2View, TR2CustomView)
public:
    TR2View();
    ~TR2View() override;

    // The name; while the report is designed, a name another object has is refused.
    const String& GetName() const { return name_; }
    void SetName(const String& Value);
    // Names the object BaseName followed by the first number no object of the report
    // (nor, for dialog objects, a component of the hidden dialog form) has.
    void CreateUniqueName(TR2Report* AReport);
    // Moves the object to another page's list (nil: off its page), naming it when
    // AutoName and it is not in prepared form.
    void SetParentPage(TR2CustomPage* APage);

    // The unit the published geometry reads and writes in: pixels without a report or
    // while the report is prepared or drawn, else R2Units.
    Integer CurrentUnit() const;
    // Whole pixels: 0..3 Left, Top, Width, Height; 4 right, 5 bottom edge; else 0.
    Integer GetPixels(Integer Index) const;
    void SetPixels(Integer Index, Integer Pixels);
    Integer spLeft() const { return GetPixels(0); }
    Integer spTop() const { return GetPixels(1); }
    Integer spWidth() const { return GetPixels(2); }
    Integer spHeight() const { return GetPixels(3); }
    Integer spRight() const { return GetPixels(4); }
    Integer spBottom() const { return GetPixels(5); }
    void SetSpLeft(Integer Px) { SetPixels(0, Px); }
    void SetSpTop(Integer Px) { SetPixels(1, Px); }
    void SetSpWidth(Integer Px) { SetPixels(2, Px); }
    void SetSpHeight(Integer Px) { SetPixels(3, Px); }

    bool GetFlag(Integer Bit) const { return (Flags >> Bit) & 1u; }
    void SetFlag(Integer Bit, bool Value);

    TR2FrameLine* Frame(Integer Side) const { return frames_[Side].get(); }
    TR2FrameLine* GetLeftFrame() const { return Frame(r2sLeft); }
    TR2FrameLine* GetTopFrame() const { return Frame(r2sTop); }
    TR2FrameLine* GetRightFrame() const { return Frame(r2sRight); }
    TR2FrameLine* GetBottomFrame() const { return Frame(r2sBottom); }
    void SetLeftFrame(TR2FrameLine* Value) { Frame(r2sLeft)->Assign(Value); }
    void SetTopFrame(TR2FrameLine* Value) { Frame(r2sTop)->Assign(Value); }
    void SetRightFrame(TR2FrameLine* Value) { Frame(r2sRight)->Assign(Value); }
    void SetBottomFrame(TR2FrameLine* Value) { Frame(r2sBottom)->Assign(Value); }

    TStringList* GetMemo() const { return memo_.get(); }
    TStringList* GetMemo1() const { return memo1_.get(); }
    TR2Restrictions GetRestrictions() const { return Restrictions; }
    void SetRestrictions(TR2Restrictions Value) { Restrictions = Value; }
    TR2CustomPage* GetPage() const { return page_; }
    TR2Report* GetReport() const { return report_; }

    // A copy through the stream of Source (a view; other sources are ignored).
    void Assign(TPersistent* Source) override;

    virtual bool UsesMemo() { return true; }
    virtual void NotifyPrepare() {}
    virtual void AfterChangeName() {}
    virtual void NotifyObject(TR2View* /*View*/) {}
    virtual void AfterLoaded() {}
    // Applies the drawing scale and offset to the geometry, gaps and frame widths and
    // computes DrawRect; EndDraw puts everything back.
    virtual void BeginDraw();
    virtual void EndDraw();
    virtual void DrawBackground();
    virtual void Prepare() {}
    // The designer's caption of the object.
    virtual void GetCaption(String& Text) { Text.clear(); }

    // ---- designing (the report's Designer, see R2_Designer.h) ----
    // The designer's zoom in percent while the report is designed by one, else 100.
    Integer DesignerZoom() const;
    // GetPixels of the geometry at the designer's zoom.
    Integer GetDesignPixels(Integer Index) const;
    // Round(Value x the designer's zoom / 100).
    Integer ScaleByDesignerZoom(Integer Value) const;
    // The region the object covers on the designer's page at its zoom; Extended: ten
    // pixels more on every side. The caller deletes it.
    virtual HRGN GetClipRgn(bool Extended);
    // Asks the designer to open its editor for the object; nothing here.
    virtual void ShowEditor() {}
    // Adds the object's items to the designer's popup menu; nothing here. An item acts on
    // the selection when clicked: the menu is built anew for each popup.
    virtual void DefinePopupMenu(TPopupMenu* /*Menu*/) {}
    // Writes the property Name on every object of the designer's selection that is
    // Selected, between the designer's change notifications; nothing without a designer.
    void SetPropertyInDesigner(const String& Name, const Variant& Value);
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual void Draw(TCanvas* ACanvas) = 0;

    bool IsBand = false;
    bool IsCrossBand = false;
    Integer Left = 0, Top = 0, Width = 0, Height = 0;
    Integer GapLeft = 0, GapTop = 0;
    bool Visible = true;
    TR2Restrictions Restrictions;
    // What VALUE yields for an empty text: the empty text when set, else 0.
    bool EmptyValueIsText = false;
    Word DiagonalLines = 0;
    TColor FillColor = R2NoColor;
    Byte ObjectType = 100;
    String BaseName = "View";
    TCanvas* Canvas = nullptr;
    bool PreparedForm = false;
    Cardinal Flags = 0;
    TR2CustomBandView* ParentBand = nullptr;
    TR2Dataset* DataSet = nullptr;
    String DataField;
    bool IsBlobField = false;
    bool NeedsLayout = false;
    Cardinal StreamWord = 0;
    TRect DrawRect;
    Double ScaleX = 1.0, ScaleY = 1.0;
    Integer OffsetX = 0, OffsetY = 0;
    bool Selected = false;
    bool AutoName = true;

    // ---- the state of one band output (the band's printing sets and reads it) ----
    // Geometry before the band's stretch or split changed it.
    Integer SavedTop = 0, SavedHeight = 0;
    // The height the object needs, and whether it stretches with its band's height.
    Integer CalculatedHeight = 0;
    bool StretchToBand = false;
    // A split over pages: the object's top in the part still to print, where it started,
    // its design height, whether it still has something to print and whether it belongs
    // to the part being printed.
    Integer PartTop = 0, StartTop = 0, StartHeight = 0, RemainHeight = 0;
    bool Pending = false, InPart = false;
    // Resolved ShiftWith / StretchWith partners in a stretched band.
    TR2View* ShiftPartner = nullptr;
    TR2View* StretchPartner = nullptr;

protected:
    // A new item at the end of Menu.
    static TMenuItem* AddMenuItem(TPopupMenu* Menu, const String& Caption, TNotifyEvent OnClick = nullptr);
    // A check item, checked as Checked says, that turns its check mark over when clicked
    // and writes the new mark into the property Name of the selection.
    TMenuItem* AddPropertyMenuItem(TPopupMenu* Menu, const String& Caption, const String& Name, bool Checked);

    // Whether CreateUniqueName must pass the name by.
    virtual bool NameTaken(TR2Report* AReport, const String& Name) const;
    // A pixel frame width as BeginDraw left it (0 for an invisible line).
    Integer FrameWidthPx(Integer Side) const { return Frame(Side)->WidthPixels(); }

    // Geometry as it was before BeginDraw.
    struct SavedGeometry {
        Integer GapLeft = 0, GapTop = 0, Left = 0, Top = 0, Width = 0, Height = 0;
        Integer FrameWidths[4] = {0, 0, 0, 0};
    } Saved;

    friend class TR2CustomPage;
    String name_;
    TR2CustomPage* page_ = nullptr;
    TR2Report* report_ = nullptr;

private:
    std::unique_ptr<TStringList> memo_;
    std::unique_ptr<TStringList> memo1_;
    std::unique_ptr<TR2FrameLine> frames_[4];
};

// ---- TR2ReportView -----------------------------------------------------------------------

class TR2ReportView : public TR2View {
    TALO_CLASS(TR2ReportView, TR2View)
public:
    TR2ReportView();

    // Published geometry in the current unit; while the report is designed a write that
    // the restrictions forbid is ignored. Writing Width or Height asks for a new layout.
    Double GetLeft() const { return ToUnits(Left, CurrentUnit()); }
    void SetLeft(Double Value);
    Double GetTop() const { return ToUnits(Top, CurrentUnit()); }
    void SetTop(Double Value);
    Double GetWidth() const { return ToUnits(Width, CurrentUnit()); }
    void SetWidth(Double Value);
    Double GetHeight() const { return ToUnits(Height, CurrentUnit()); }
    void SetHeight(Double Value);
    Double GetGapLeft() const { return ToUnits(GapLeft, CurrentUnit()); }
    void SetGapLeft(Double Value) { GapLeft = MeasureFromUnits(Value, CurrentUnit(), "left gap"); }
    Double GetGapTop() const { return ToUnits(GapTop, CurrentUnit()); }
    void SetGapTop(Double Value) { GapTop = MeasureFromUnits(Value, CurrentUnit(), "top gap"); }
    bool GetVisible() const { return Visible; }
    void SetVisible(bool Value) { Visible = Value; }
    TR2BandAlign GetBandAlign() const { return BandAlign; }
    void SetBandAlign(TR2BandAlign Value) { BandAlign = Value; }
    TColor GetFillColor() const { return FillColor; }
    void SetFillColor(TColor Value) { FillColor = Value; }
    // Setting one empties the other.
    const String& GetShiftWith() const { return shiftWith_; }
    void SetShiftWith(const String& Value);
    const String& GetStretchWith() const { return stretchWith_; }
    void SetStretchWith(const String& Value);
    const String& GetDisplayFormat() const { return displayFormat_; }
    virtual void SetDisplayFormat(const String& Value);
    bool GetPrintFrame() const { return GetFlag(r2fPrintFrame); }
    void SetPrintFrame(bool Value) { SetFlag(r2fPrintFrame, Value); }

    // MEMO and MEMO1 (the lines joined by CR LF), then the published properties.
    bool GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value) override;
    bool SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value) override;

    // Binds an object whose whole text is one bracketed name to a dataset field.
    void Prepare() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

    // Places the object by BandAlign, ParentWidth and ParentHeight in its band (in a run
    // the band printed, else the band under it on the designer's page); makes ACanvas
    // the object's canvas and the object the report's current one.
    void AdjustToBand(TCanvas* ACanvas);
    // The last band of the designer's page whose pixel rectangle holds the object's
    // top-left corner; nil when none does or no designer edits the report.
    TR2CustomBandView* FindBandUnder() const;
    // Also covers the visible frame lines at the designer's zoom.
    HRGN GetClipRgn(bool Extended) override;
    virtual void DrawFrame();
    // One copy of the object into a prepared page.
    virtual void Print(TStream* Stream);
    virtual void LoadBlobData() {}
    virtual void ExportData() {}
    // Memo1 := Memo with its bracketed expressions replaced by their values.
    virtual void ExpandText();
    // Replaces every bracketed expression of the line by its formatted value; "\[" is a
    // "[" kept as text. Inserted values are never expanded again.
    void ExpandExpressions(String& Line);

    TR2BandAlign BandAlign = rmbaNone;
    TR2FormatRecord Format;
    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnBeforeCalc;
    TNotifyEvent OnAfterCalc;

protected:
    // The prepared-page record: the type byte, the class name of an add-in, the object.
    void WriteRecord(TStream* Stream);
    // Whether a designed write of the geometry is allowed (Moving: Left or Top).
    bool GeometryWritable(bool Moving) const;
    // Half the visible top and bottom (Horizontal: left and right) frame widths, plus
    // twice a double line's width, each rounded in pixels (else in internal units).
    Integer FrameAllowance(bool Horizontal, const Integer Widths[4], bool InPixels = true) const;

    String shiftWith_;
    String stretchWith_;
    String displayFormat_;
};

// ---- TR2StretcheableView -------------------------------------------------------------------

class TR2StretcheableView : public TR2ReportView {
    TALO_CLASS(TR2StretcheableView, TR2ReportView)
public:
    bool GetStretched() const { return GetFlag(r2fStretched); }
    void SetStretched(bool Value) { SetFlag(r2fStretched, Value); }

    // A separator and "伸展", checked when Stretched, setting Stretched on the selection.
    void DefinePopupMenu(TPopupMenu* Menu) override;

    // The height the object needs, and the height of the lines a split left over, in
    // internal units.
    virtual Integer CalcHeight() = 0;
    virtual Integer RemainHeight() = 0;
    virtual void PrepareLayout() = 0;

    // 0 whole, 2 while a split band continues the object on the next page.
    Byte SplitState = 0;
    Integer CalcHeightValue = 0;
    Integer RemainHeightValue = 0;
};

// A geometric pen with square end caps selected into a canvas's device context while it
// lives (the canvas's own pen is back afterwards). Style is a TR2PenStyle; a double line
// draws with a solid pen.
class TR2GeometricPen {
public:
    TR2GeometricPen(TCanvas* Canvas, Integer Style, Integer Width, TColor Color);
    ~TR2GeometricPen();
    TR2GeometricPen(const TR2GeometricPen&) = delete;
    TR2GeometricPen& operator=(const TR2GeometricPen&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_;
};

// The canvas font height in pixels for the font size at the object's vertical scale.
void SetCanvasFontHeight(TR2View* View, TCanvas* Canvas, Integer Size);

// Publishes the classes of this unit (the engine's start-up).
void PublishViewClasses();
