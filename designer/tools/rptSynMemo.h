// TrptSyntaxMemo: the designer's script code editor. A self-drawn scrolling control that
// shows the text of its TrptCodeText in a fixed-pitch grid, coloured by token class, with
// a gutter for bookmarks, breakpoints and run lines, the active line of a stopped script
// and an error bar; it owns its caret and the completion pop-up.
#pragma once

#include "designer/tools/rptCodeText.h"
#include "platform/rtti/Event.h"
#include "report/rptScrollWin.h"

#include <memory>

class TFont;
class TListBox;
class TrptPopupForm;
class TStrings;

// The host fills List with completion texts for the name before the caret; each item's
// object slot holds its kind (0 variable, 1 property, 2 procedure, 3 function).
using TrptCodeCompletionEvent = TEvent<void(const String& Name, TStrings* List)>;

class TrptSyntaxMemo : public TrptScrollWin, private TrptCodeTextHost {
    TALO_CLASS(TrptSyntaxMemo, TrptScrollWin)
public:
    explicit TrptSyntaxMemo(TComponent* AOwner);
    ~TrptSyntaxMemo() override;

    // The model: the text, caret, selection, undo and marks.
    TrptCodeText& CodeText() { return *text_; }

    // The live lines; every change made through them resets caret, view and undo.
    TStrings* GetLines() const { return text_->GetLines(); }
    void SetLines(TStrings* Value) { text_->SetLines(Value); }
    const String& GetSyntax() const { return text_->Highlighter().GetSyntax(); }
    void SetSyntax(const String& Value) { text_->SetSyntax(Value); }
    bool GetShowGutter() const { return gutterWidth_ > 0; }
    void SetShowGutter(bool Value);
    Integer GetActiveLine() const { return text_->GetActiveLine(); }
    void SetActiveLine(Integer Value) { text_->SetActiveLine(Value); }
    const String& GetErrorText() const { return text_->GetErrorText(); }
    void SetErrorText(const String& Value) { text_->SetErrorText(Value); }
    bool GetModified() const { return text_->Modified; }
    void SetModified(bool Value) { text_->Modified = Value; }

    TPoint GetPos() const { return text_->GetPos(); }
    void SetPos(Integer X, Integer Y) { text_->SetPos(X, Y); }
    Integer GetPosOffset() const { return text_->GetPosOffset(); }
    String GetSelText() const { return text_->GetSelText(); }
    void InsertText(const String& S) { text_->InsertText(S); }
    void SelectAll() { text_->SelectAll(); }
    void CopyToClipboard() { text_->CopyToClipboard(); }
    void CutToClipboard() { text_->CutToClipboard(); }
    void PasteFromClipboard() { text_->PasteFromClipboard(); }
    void Undo() { text_->Undo(); }
    // Whether Undo has an edit to take back.
    bool CanUndo() const;

    void AddBookmark(Integer Line, Integer Index) { text_->AddBookmark(Line, Index); }
    void DeleteBookmark(Integer Index) { text_->DeleteBookmark(Index); }
    void GotoBookmark(Integer Index) { text_->GotoBookmark(Index); }
    Integer GetBookmark(Integer Line) const { return text_->GetBookmark(Line); }
    void AddBreakPoint(Integer Line, const String& Condition) { text_->AddBreakPoint(Line, Condition); }
    void ToggleBreakPoint(Integer Line, const String& Condition) { text_->ToggleBreakPoint(Line, Condition); }
    void DeleteBreakPoint(Integer Line) { text_->DeleteBreakPoint(Line); }
    bool IsBreakPoint(Integer Line) const { return text_->IsBreakPoint(Line); }
    String GetBreakPointCondition(Integer Line) const { return text_->GetBreakPointCondition(Line); }
    void DeleteTemporaryBreakPoints() { text_->DeleteTemporaryBreakPoints(); }
    void SetRunLine(Integer Line, bool Flag) { text_->SetRunLine(Line, Flag); }
    bool IsRunLine(Integer Line) const { return text_->IsRunLine(Line); }
    void UpdateView() { Invalidate(); }

    // Cell size in pixels, the gutter's width and the pop-up while it is open.
    Integer GetCharWidth()
    {
        MeasureCell();
        return charWidth_;
    }
    Integer GetCharHeight()
    {
        MeasureCell();
        return charHeight_;
    }
    Integer GetGutterWidth() const { return gutterWidth_; }
    TrptPopupForm* GetCompletionForm() const { return completionForm_; }
    TListBox* GetCompletionList() const { return completionList_; }

    // The token fonts (they take the control font's name and size) and the colours of
    // the selection and the active line.
    TFont* GetTextFont() const { return textFont_.get(); }
    TFont* GetCommentFont() const { return commentFont_.get(); }
    TFont* GetKeywordFont() const { return keywordFont_.get(); }
    TFont* GetStringFont() const { return stringFont_.get(); }
    TFont* GetNumberFont() const { return numberFont_.get(); }
    TColor SelBackColor;
    TColor SelTextColor;

    TNotifyEvent OnChangePos;
    TNotifyEvent OnChangeText;
    TrptCodeCompletionEvent OnCodeCompletion;

protected:
    void Paint() override;
    void HorzPositionChanged() override;
    void VertPositionChanged() override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // TrptCodeTextHost
    void CodeRepaint() override { Invalidate(); }
    void CodeCaretMoved() override;
    void CodeScrollBarsChanged() override;
    void CodeChanged() override;
    void CodeCopy(const String& Text) override;
    String CodePaste() override;
    void CodeCompletion() override;

    void FontChanged();
    void MeasureCell();
    TPoint CellAt(Integer X, Integer Y) const;
    void PaintLine(TCanvas* Canvas, Integer Index);
    void PaintMarks(TCanvas* Canvas, Integer Index, Integer Top);
    void PaintErrorBar(TCanvas* Canvas);
    TFont* TokenFont(Byte Code) const;
    void AcceptCompletion();
    void CloseCompletion();

    std::unique_ptr<TrptCodeText> text_;
    std::unique_ptr<TFont> textFont_, commentFont_, keywordFont_, stringFont_, numberFont_;
    Integer charWidth_ = 0;
    Integer charHeight_ = 0;
    // The cell is measured in the bold token font, which a window not yet shown (the
    // designer's code page) does not realize: measured when first needed.
    bool cellMeasured_ = false;
    Integer gutterWidth_ = 30;
    bool fixedPitchFont_ = false;
    bool caretCreated_ = false;
    TrptPopupForm* completionForm_ = nullptr;
    TListBox* completionList_ = nullptr;
};
