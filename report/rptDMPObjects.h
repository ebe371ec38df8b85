// Reports for character (dot-matrix) printers: a page and objects laid out on a grid of
// character cells. Every position and size the objects receive is snapped to the grid;
// their font is a fixed-pitch one whose emphasis comes from a set of printer font styles
// (only bold, italic and underline show on screen, the others are carried for the
// printer).
#pragma once

#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptShapeView.h"

// One character cell is 9.6 pixels wide and one line 17 pixels high (96 per inch).
constexpr Extended rpt1CharX = 9.6;
constexpr Extended rpt1CharY = 17;

TALO_ENUM(TrptDMPFontStyle, fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide,
          fsx12cpi, fsx15cpi);
using TrptDMPFontStyles = Set<TrptDMPFontStyle>;

// A text covering whole cells.
class TrptDMPMemoView : public TrptCustomMemoView {
    TALO_CLASS(TrptDMPMemoView, TrptCustomMemoView)
public:
    explicit TrptDMPMemoView(TComponent* AOwner);
    String TypeCaption() override;

    TrptDMPFontStyles GetFontStyle() const { return fontStyle_; }
    // The object takes its own emphasis: it stops following its parent's font.
    void SetFontStyle(TrptDMPFontStyles Value);
    // Following the parent also takes the dot-matrix page's font styles.
    void SetParentFont(bool Value) override;
    bool GetTruncOutboundText() const { return truncOutboundText_; }
    void SetTruncOutboundText(bool Value) { truncOutboundText_ = Value; }

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    // The measured height and width in whole lines and characters.
    Extended CalcHeight() override;
    Extended CalcWidth() override;
    // The frame runs through the middle of the cells around the text, where a character
    // printer prints its frame characters.
    void DrawFrame() override;
    String WriteChangedAttributes(TrptComponent* Ref) override;

    // "Courier New" 12 points with the emphasis of FontStyle, no extra spacing or gaps;
    // later font changes no longer reach children or clear ParentFont.
    void ResetFont();

private:
    TrptDMPFontStyles fontStyle_;
    bool truncOutboundText_ = false;
};

// A line drawn with characters: it runs through the middle of the cells it crosses.
class TrptDMPLineView : public TrptCustomLineView {
    TALO_CLASS(TrptDMPLineView, TrptCustomLineView)
public:
    explicit TrptDMPLineView(TComponent* AOwner);
    String TypeCaption() override;

    TrptDMPFontStyles GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(TrptDMPFontStyles Value);
    void SetParentFont(bool Value) override;

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    String WriteChangedAttributes(TrptComponent* Ref) override;

private:
    TrptDMPFontStyles fontStyle_;
};

// An escape sequence sent to the printer at its place. Prepared pages keep it whole.
class TrptDMPCommand : public TrptView {
    TALO_CLASS(TrptDMPCommand, TrptView)
public:
    explicit TrptDMPCommand(TComponent* AOwner);
    String TypeCaption() override;

    const String& GetCommand() const { return command_; }
    void SetCommand(const String& Value) { command_ = Value; }

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;

private:
    String command_;
};

// A page whose paper holds whole characters and lines.
class TrptDMPPage : public TrptReportPage {
    TALO_CLASS(TrptDMPPage, TrptReportPage)
public:
    explicit TrptDMPPage(TComponent* AOwner);

    TrptDMPFontStyles GetFontStyle() const { return fontStyle_; }
    // The page's font takes the emphasis, and every object following its parent's font
    // takes the new font and styles.
    void SetFontStyle(TrptDMPFontStyles Value);

    void SetPaperWidth(Extended Value) override;
    void SetPaperHeight(Extended Value) override;
    void SetPaperSize(Integer Value) override;
    // The report page's defaults, then margins of one character and one line and the
    // paper cut down to whole characters and lines.
    void SetDefaults() override;

    // "Courier New" 12 points with the emphasis of FontStyle; later font changes no
    // longer reach the children.
    void ResetFont();

private:
    TrptDMPFontStyles fontStyle_;
};

// Publishes the classes (start-up of the library).
void PublishDMPObjects();
// The page by name for report files and the objects on the designer's palette for
// dot-matrix pages; the reverse at shut-down.
void RegisterDMPObjects();
void UnregisterDMPObjects();
