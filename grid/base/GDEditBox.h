// The grid's in-place text editor: a self-drawn control that edits one cell's text with
// its own caret, selection, single- or multi-line layout with word wrap, scrolling, undo,
// clipboard, maximum length and edit masks. It lays its text out and paints it with the
// cell-text routines, so that the text stands exactly where the grid draws the same cell
// when it is not being edited. Text is 8-bit (code page 936); a double-byte character and
// a CR LF pair are each one caret step, and a line break is stored as CR LF.
//
// Positions are 0-based byte offsets into the text unless a name says characters.
#pragma once

#include "grid/base/GDDefLinks.h"
#include "grid/base/GDGridControl.h"
#include "grid/base/GDSetLib.h"
#include "platform/core/Strings.h"

#include <memory>

class TBitmap;
class TgdTextDevice;
class TgdGridEditBox;

// The edit box's link to its mask definitions: a change or release makes the box look
// its mask up again at the next use.
class TgdEditMaskLink : public TgdMaskLink {
    TALO_CLASS(TgdEditMaskLink, TgdMaskLink)

public:
    explicit TgdEditMaskLink(TgdGridEditBox* editBox) : editBox_(editBox) {}
    void MaskDefsReleased() override;
    void MaskDefsChanged() override;

private:
    TgdGridEditBox* editBox_;
};

class TgdGridEditBox : public TgdGridControl {
    TALO_CLASS(TgdGridEditBox, TgdGridControl)

public:
    explicit TgdGridEditBox(TComponent* AOwner);
    ~TgdGridEditBox() override;

    // ---- text and undo ----
    const String& GetEditText() const { return text_; }
    // Replaces the text as a program change (the undo copy is dropped).
    void SetEditText(const String& Value) { SetTextInternal(Value, false, false); }
    // Replaces the text as the user's change; an interactive one keeps an undo copy.
    void SetEditTextByUser(const String& Value, bool Interactive) { SetTextInternal(Value, true, Interactive); }
    void SetTextInternal(const String& Value, bool ByUser, bool Interactive);
    bool GetHasUndo() const { return hasUndo_; }
    // Brings back the text from before the edit; false without an undo copy.
    bool Undo(bool ByUser);
    // Maximum length in characters, 0 unlimited.
    Integer GetMaxLength() const { return maxLength_; }
    void SetMaxLength(Integer Value) { maxLength_ = Max(Value, 0); }

    // ---- selection ----
    Integer GetSelStart() const { return selStart_; }
    Integer GetSelLength() const { return selLength_; }
    // Collapses the selection at offset (ignored outside the text); the caret follows.
    void SetSelStart(Integer Offset);
    // Selects from SelStart on, at most to the end; negative lengths are ignored.
    void SetSelLength(Integer Length);
    // The same in characters.
    Integer GetSelStartChars() const;
    Integer GetSelLengthChars() const;
    void SetSelStartChars(Integer Chars);
    void SetSelLengthChars(Integer Chars);
    String GetSelText() const { return text_.substr(size_t(selStart_), size_t(selLength_)); }
    // Replaces the selection as a program change (MaxLength applies, no undo copy).
    void SetSelText(const String& Value);
    void SelectAll();
    bool IsAllSelected() const { return selStart_ == 0 && selLength_ == Length(text_); }

    // ---- clipboard ----
    void CopyToClipboard();
    void CutToClipboard(bool Interactive);
    void PasteFromClipboard(bool Interactive);

    // ---- masks ----
    TgdMaskDefsComponent* GetMaskDefs() const { return maskLink_->GetMaskDefs(); }
    void SetMaskDefs(TgdMaskDefsComponent* Value);
    const String& GetMaskName() const { return maskName_; }
    void SetMaskName(const String& Value);
    // The mask is looked up by name again at its next use.
    void ForgetMask();

    // ---- layout and caret ----
    Integer LineCount() const { return lines_.GetCount(); }
    Integer GetLineStart(Integer Line) const { return lines_.GetItem(Line); }
    Integer GetTopLine() const { return topLine_; }
    // The first visible byte (left and centre alignment) or the byte the visible text
    // ends at (right alignment) of a single line.
    Integer GetScrollPos() const { return scrollPos_; }
    Integer GetCaretPos() const { return caretPos_; }
    // Client pixels of the caret's top.
    TPoint GetCaretPoint() const { return caretPoint_; }
    bool CaretCreated() const { return caretCreated_; }
    // The slanted caret of an italic font (nullptr for the one-pixel caret).
    TBitmap* GetCaretBitmap() const { return caretBitmap_.get(); }
    // The device that measures and draws the text; nullptr (the default) uses the
    // control's font. The box does not own it.
    void SetTextDevice(TgdTextDevice* Device);

    // Draws the text and, when asked, the selection into another canvas.
    void PaintText(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left, Integer Top,
                   bool ShowSelection);

    void SetAlignment(TAlignment Value) override;
    void SetVertAlignment(TgdVertAlignment Value) override;
    void SetWordWrap(TgdWordWrap Value) override;
    // Backspace and every character from the blank on.
    bool AcceptsChar(char Ch) override { return Ch == 8 || Byte(Ch) >= 32; }
    Integer GetTextHeight() override;
    Integer GetTextLines() override { return LineCount(); }
    void SelectAfterMouseDown(bool SelectAll) override;

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;

protected:
    void Paint() override;
    void FocusGained() override;
    void FocusLost() override;
    void ApplyFont() override;

private:
    // A caret position: the offset and, at a wrap boundary, whether it stands at the end
    // of the upper line.
    struct Spot {
        Integer pos;
        bool atLineEnd;
    };
    // What a key did to the text.
    struct KeyResult {
        bool consumed = false;
        bool changed = false;
        bool undone = false;
    };

    TgdTextDevice& Device();
    TEXTMETRIC Metrics();
    Integer LineHeight();
    TgdHorzAlignment HorzAlign() const;
    bool IsMultiLine();
    TRect TextRect();

    // ---- layout (GDEditBoxLayout.cpp) ----
    void Layout();
    // Layout, scroll position reset, caret geometry and scrolling into view.
    void FullRelayout();
    bool IsAfterBreak(Integer Pos) const;
    bool IsWrapBoundary(Integer Pos) const;
    Integer LineOf(const Spot& S) const;
    Integer LineEndPos(Integer Line) const;
    Integer SignedWidth(Integer From, Integer To);
    Integer XOfPos(Integer Line, Integer Pos);
    Integer LineTop(Integer Line);
    void UpdateCaretGeometry();
    void ScrollIntoView(double KeepFree);
    void PlaceCaret();
    Spot HitTest(Integer X, Integer Y);
    Spot HitTestLine(Integer Line, Integer X);
    Spot HitTestSingleLine(Integer X);
    Spot StepRight(Spot S) const;
    Spot StepLeft(Spot S) const;
    // The first character boundary at or after Pos within the text: never inside a
    // double-byte character or a CR LF pair. A change that joins a lone lead byte with
    // what follows moves the boundaries after it.
    Integer CharBoundary(Integer Pos) const;
    // The scroll position of a single line that brings the caret into view, found by
    // halving the characters rather than stepping through them.
    Integer ScrollOutTo(double Limit);
    Integer ScrollInTo(double Limit);

    // ---- editing (GDEditBox.cpp) ----
    Spot Caret() const { return {caretPos_, caretAtLineEnd_}; }
    Integer SelectionAnchor() const;
    // Puts the caret there, collapsing or extending the selection, and shows it.
    void MoveCaret(const Spot& S, bool Extend, double KeepFree);
    void SetSelection(Integer From, Integer To);
    KeyResult HandleKey(Word Key, TShiftState Shift);
    bool InsertText(String Text, bool ByUser);
    bool FitsMaxLength(const String& Text) const;
    bool MaskAccepts(String& Text);
    void DeleteRange(Integer From, Integer Count, bool Notify = true);
    bool DeleteByUser(Integer From, Integer Count);
    void SaveUndo();
    bool ChangeNotify(bool ByUser);
    void ReplaceCaret();

    String text_;
    String undoText_;
    bool hasUndo_ = false;
    Integer selStart_ = 0, selLength_ = 0;
    Integer caretPos_ = 0;
    bool caretAtLineEnd_ = true;
    Integer caretLine_ = 0;
    TPoint caretPoint_;
    TgdIntegerList lines_;
    Integer topLine_ = 0;
    Integer scrollPos_ = 0;
    Integer rightInset_ = 0;
    Integer maxLength_ = 0;
    std::unique_ptr<TBitmap> caretBitmap_;
    bool caretCreated_ = false;
    bool mouseDownInProgress_ = false;
    bool keyRepeating_ = false;
    bool dragSelecting_ = false;
    Integer selectAnchor_ = 0;
    TPoint pressPoint_;
    char pendingLeadByte_ = 0;
    std::unique_ptr<TgdEditMaskLink> maskLink_;
    String maskName_;
    TgdMaskDefinition* cachedMask_ = nullptr;
    bool maskLookedUp_ = false;
    TgdTextDevice* device_ = nullptr;
    std::unique_ptr<TBitmap> measureBitmap_;
    std::unique_ptr<TgdTextDevice> ownDevice_;
};
