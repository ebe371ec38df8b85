/*
 * Draws and drives a code editor whose text, caret, selection and marks live in the model behind
 * text_. Keys, mouse events and scroll moves are turned into cells and offsets and handed to the
 * model, which calls back through the Code methods to place the caret, set the scroll bars, use
 * the clipboard or open the completion pop-up. Painting reads the model line by line, groups cells
 * of equal attributes into runs and lays them out on a grid of charWidth_ by charHeight_ pixels.
 * Caret, mouse and painting share that cell size, so a font change has to clear cellMeasured_ and
 * pass through Resize.
 */
#include "designer/tools/rptSynMemo.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "report/rptPopupForm.h"

#include <algorithm>
#include <cstdint>

namespace {

// A stretch of cells of one line drawn with the same attributes.
struct Run {
    TrptCellAttributes Attributes;
    Integer FirstColumn = 0;   // 1-based
    // Counted in bytes of the line, so a whole double-byte character adds two.
    Integer Cells = 0;
    // Characters with the column each starts at.
    std::vector<std::pair<Integer, String>> Chars;
    // Set once a character of more than one byte joins the run, which is then drawn character by
    // character.
    bool DoubleByte = false;
};

// A lead byte that ends the line has no partner and answers false, so it takes a single cell.
bool IsLeadOfPair(const String& S, size_t I)
{
    return IsDBCSLeadByte(static_cast<Byte>(S[I])) && I + 1 < S.size();
}

// Bytes of the name an item begins with: letters, digits, "_" and double-byte characters.
bool IsNameByte(char C)
{
    // Where char is signed, bytes from 0x80 up are negative, and without the cast the last test
    // would never hold for them.
    const Byte b = static_cast<Byte>(C);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b >= 0x80;
}

} // namespace

TrptSyntaxMemo::TrptSyntaxMemo(TComponent* AOwner)
    : TrptScrollWin(AOwner), SelBackColor(clHighlight), SelTextColor(clHighlightText),
      text_(std::make_unique<TrptCodeText>(static_cast<TrptCodeTextHost*>(this))), textFont_(std::make_unique<TFont>()),
      commentFont_(std::make_unique<TFont>()), keywordFont_(std::make_unique<TFont>()),
      stringFont_(std::make_unique<TFont>()), numberFont_(std::make_unique<TFont>())
{
    SetDoubleBuffered(true);
    SetTabStop(true);
    SetCursor(crIBeam);
    SetColor(clWindow);
    SetParentColor(false);
    commentFont_->SetColor(clNavy);
    commentFont_->SetStyle({fsItalic});
    keywordFont_->SetColor(clWindowText);
    keywordFont_->SetStyle({fsBold});
    stringFont_->SetColor(clNavy);
    numberFont_->SetColor(clGreen);
    textFont_->SetColor(clWindowText);
    // Face and size in one change: each change measures the font anew, and the window's
    // own font at Courier New's name alone is never shown.
    TFont code;
    code.Assign(GetFont());
    code.SetName("Courier New");
    code.SetSize(10);
    GetFont()->Assign(&code);
    // Gives the token fonts the new name and size and sets fixedPitchFont_ before anything is
    // painted.
    FontChanged();
}

TrptSyntaxMemo::~TrptSyntaxMemo() = default;

void TrptSyntaxMemo::SetShowGutter(bool Value)
{
    // The width is both the flag and the left edge of the text, so a change alters how many
    // columns fit and where the caret stands; both are worked out again before the repaint.
    gutterWidth_ = Value ? 30 : 0;
    Resize();
    CodeCaretMoved();
    Invalidate();
}

// ---- the model's requests ----------------------------------------------------------------------

void TrptSyntaxMemo::CodeCaretMoved()
{
    if (caretCreated_) {
        const TPoint pos = text_->GetPos(), offset = text_->GetOffset();
        // Column offset.X + 1 is the first in view. With an offset of 4, caret column 5 lands
        // right at the gutter's edge; column 4 would fall on the gutter, so the caret is parked
        // outside the window instead.
        if (offset.X < pos.X) {
            SetCaretPos(gutterWidth_ + charWidth_ * (pos.X - offset.X - 1), charHeight_ * (pos.Y - offset.Y - 1));
            ShowCaret(GetHandle());
        } else {
            SetCaretPos(-100, -100);
        }
    }
    // Outside the caret test, so the handler hears of moves made without the focus too.
    if (OnChangePos)
        OnChangePos(this);
}

void TrptSyntaxMemo::CodeScrollBarsChanged()
{
    // Both are copied before the bars are touched: setting a range may move a bar, which comes
    // back through the position handlers and changes the model's offset. The positions are set
    // last, when their ranges are known.
    const TPoint window = text_->GetWindowSize(), offset = text_->GetOffset();
    SetVertExtent(text_->LineCount());
    SetHorzExtent(TrptCodeText::MaxLineLength);
    LargeChange = window.Y;
    SetHorzPageSize(window.X);
    SetVertPageSize(window.Y);
    SetHorzOffset(offset.X);
    SetVertOffset(offset.Y);
}

void TrptSyntaxMemo::CodeChanged()
{
    if (OnChangeText)
        OnChangeText(this);
}

void TrptSyntaxMemo::CodeCopy(const String& Text) { Clipboard()->SetAsText(Text); }

String TrptSyntaxMemo::CodePaste() { return Clipboard()->GetAsText(); }

// The scroll bars moved the view (the offset follows them, also when they keep it within
// their range).
void TrptSyntaxMemo::HorzPositionChanged()
{
    // Each of the two handlers changes one axis and hands the other back as the model has it.
    text_->SetOffset({std::min(GetHorzOffset(), TrptCodeText::MaxLineLength), text_->GetOffset().Y});
}

void TrptSyntaxMemo::VertPositionChanged()
{
    text_->SetOffset({text_->GetOffset().X, std::min(GetVertOffset(), text_->LineCount())});
}

// ---- window events -----------------------------------------------------------------------------

void TrptSyntaxMemo::FontChanged()
{
    // Only name and size are copied, so each token font keeps its own colour and style.
    for (TFont* font : {textFont_.get(), commentFont_.get(), keywordFont_.get(), stringFont_.get(), numberFont_.get()}) {
        font->SetName(GetFont()->GetName());
        font->SetSize(GetFont()->GetSize());
    }
    // With this face a run can go out in one TextOut, one glyph to a cell. The test ignores case
    // and accepts longer names that contain these words.
    fixedPitchFont_ = UpperCase(GetFont()->GetName()).find("COURIER NEW") != String::npos;
    // Drops the old measure so that Resize takes a new one, at once or, for a hidden window, when
    // it shows.
    cellMeasured_ = false;
    Resize();
}

void TrptSyntaxMemo::MeasureCell()
{
    if (cellMeasured_)
        return;
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* canvas = measure.GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    // Bold is measured because keywords are drawn in it on the same grid as the plain text.
    canvas->GetFont()->SetStyle({fsBold});
    charHeight_ = canvas->TextHeight("Wg") + 1;
    charWidth_ = canvas->TextWidth("W");
    cellMeasured_ = true;
}

void TrptSyntaxMemo::Resize()
{
    TrptScrollWin::Resize();
    // Hidden with its font unmeasured, the view's size waits until the window shows.
    if (!cellMeasured_ && !GetShowing())
        return;
    MeasureCell();
    // Both sizes are divisors below.
    if (charWidth_ <= 0 || charHeight_ <= 0)
        return;
    // Whole cells only: a client width of 635 with a gutter of 30 and cells of 8 pixels gives 605
    // / 8 = 75 columns, and the 5 pixels left over are not counted.
    text_->SetWindowSize((GetClientWidth() - gutterWidth_) / charWidth_, GetClientHeight() / charHeight_);
}

void TrptSyntaxMemo::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        TrptScrollWin::Dispatch(Message);
        // Windows keeps one caret for all windows of a thread, so it is made on gaining the focus
        // and destroyed on losing it.
        CreateCaret(GetHandle(), nullptr, 2, charHeight_);
        caretCreated_ = true;
        // A new caret is hidden; this call puts it in its place and shows it.
        CodeCaretMoved();
        return;
    case WM_KILLFOCUS:
        TrptScrollWin::Dispatch(Message);
        if (caretCreated_) {
            HideCaret(GetHandle());
            DestroyCaret();
            caretCreated_ = false;
        }
        return;
    case CM_FONTCHANGED:
        TrptScrollWin::Dispatch(Message);
        FontChanged();
        Invalidate();
        return;
    case CM_SHOWINGCHANGED:
        TrptScrollWin::Dispatch(Message);
        // Makes up for the sizing that Resize put off while the control was hidden.
        if (GetShowing() && !cellMeasured_)
            Resize();
        return;
    default:
        TrptScrollWin::Dispatch(Message);
    }
}

void TrptSyntaxMemo::KeyDown(Word& Key, TShiftState Shift)
{
    TrptScrollWin::KeyDown(Key, Shift);
    // The inherited handler may claim the key by setting it to 0, and then the model does not see
    // it. A key the model uses is cleared in the same way.
    if (Key != 0 && text_->KeyDown(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt)))
        Key = 0;
}

void TrptSyntaxMemo::KeyPress(char& Key)
{
    TrptScrollWin::KeyPress(Key);
    if (Key == 0)
        return;
    // AltGr reads as Ctrl+Alt: the characters it types count as typed without Ctrl.
    const bool ctrl = (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_LCONTROL) < 0 || GetKeyState(VK_RCONTROL) < 0) &&
                      GetKeyState(VK_RMENU) >= 0;
    if (text_->TypeChar(Key, ctrl))
        Key = 0;
}

// Turns client pixels into a 1-based column and line without limiting them to the text. With a
// gutter of 30, cells of 8 pixels and no offset, X = 46 gives 16 / 8 + 1 = column 3. The std::max
// calls keep the division valid while the cell is unmeasured.
TPoint TrptSyntaxMemo::CellAt(Integer X, Integer Y) const
{
    const TPoint offset = text_->GetOffset();
    return {(X - gutterWidth_) / std::max(charWidth_, 1) + offset.X + 1, Y / std::max(charHeight_, 1) + offset.Y + 1};
}

void TrptSyntaxMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseDown(Button, Shift, X, Y);
    // The focus comes first, so that the caret exists by the time the model moves it.
    if (CanFocus() && !Focused())
        SetFocus();
    text_->MouseDown(CellAt(X, Y), Shift.Contains(ssShift), X < gutterWidth_);
}

void TrptSyntaxMemo::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseMove(Shift, X, Y);
    SetCursor(X < gutterWidth_ ? crArrow : crIBeam);
    // Moves are passed on whether or not a button is down; the model can tell a drag only from the
    // MouseDown and MouseUp calls around it.
    text_->MouseMove(CellAt(X, Y));
}

void TrptSyntaxMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseUp(Button, Shift, X, Y);
    text_->MouseUp(X < gutterWidth_);
}

void TrptSyntaxMemo::DblClick()
{
    TrptScrollWin::DblClick();
    text_->DblClick();
}

bool TrptSyntaxMemo::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // With Ctrl held the wheel is the window's (the designer zooms with it).
    if (Shift.Contains(ssCtrl)) return false;
    // The view is moved here only if the inherited handler did not take the wheel: by one line, at
    // most to offset LineCount() - 1. The offset is set in the model, so the bars have to be
    // brought in line afterwards.
    if (!TrptScrollWin::DoMouseWheelDown(Shift, MousePos)) {
        text_->SetOffset({text_->GetOffset().X, std::min(text_->GetOffset().Y + 1, text_->LineCount() - 1)});
        CodeScrollBarsChanged();
    }
    return true;
}

bool TrptSyntaxMemo::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (Shift.Contains(ssCtrl)) return false;
    if (!TrptScrollWin::DoMouseWheelUp(Shift, MousePos)) {
        text_->SetOffset({text_->GetOffset().X, text_->GetOffset().Y - 1});
        CodeScrollBarsChanged();
    }
    return true;
}

void TrptSyntaxMemo::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptScrollWin::Notification(AComponent, Operation);
    // This control owns the pop-up and so is told of its removal. The list belongs to the form and
    // goes with it, hence both pointers are dropped together.
    if (Operation == opRemove && AComponent == completionForm_) {
        completionForm_ = nullptr;
        completionList_ = nullptr;
    }
}

// ---- painting ----------------------------------------------------------------------------------

TFont* TrptSyntaxMemo::TokenFont(Byte Code) const
{
    // Any other code falls back to the text font, so the answer is never null. The font stays
    // owned by this control.
    switch (Code) {
    case caComment:
        return commentFont_.get();
    case caKeyword:
        return keywordFont_.get();
    case caString:
        return stringFont_.get();
    case caNumber:
        return numberFont_.get();
    default:
        return textFont_.get();
    }
}

void TrptSyntaxMemo::Paint()
{
    TCanvas* canvas = GetCanvas();
    const Integer height = GetClientHeight();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    if (gutterWidth_ > 0) {
        canvas->GetBrush()->SetColor(clBtnFace);
        // For a gutter of 30 the face ends at x = 28 and the light line stands at x = 26, which
        // leaves a narrow strip of the editor's colour before the text.
        canvas->FillRect({0, 0, gutterWidth_ - 2, height});
        canvas->GetPen()->SetColor(clBtnHighlight);
        canvas->MoveTo(gutterWidth_ - 4, 0);
        canvas->LineTo(gutterWidth_ - 4, height + 1);
    }
    // No text is drawn while the highlighter is updating, and the cell height must be known
    // because it divides below.
    if (!text_->Highlighter().Updating() && charHeight_ > 0) {
        const TPoint offset = text_->GetOffset();
        // The whole rows that fit; the strip under them keeps the editor's colour.
        const Integer rows = height / charHeight_;
        // Has to come before the rows are drawn, since PaintLine takes its colours from the token
        // classes.
        text_->UpdateSyntax(offset.Y + rows);
        for (Integer i = offset.Y; i < offset.Y + rows && i < text_->LineCount(); ++i) {
            PaintLine(canvas, i);
            PaintMarks(canvas, i, (i - offset.Y) * charHeight_);
        }
    }
    // Drawn last, so that it lies over the lowest lines of text.
    PaintErrorBar(canvas);
}

// Line Index (0-based) in runs of equal attributes from the first column in view. A
// double-byte character is drawn whole at the cell of its first byte.
void TrptSyntaxMemo::PaintLine(TCanvas* Canvas, Integer Index)
{
    const TPoint offset = text_->GetOffset();
    const Integer y = (Index - offset.Y) * charHeight_;
    const Integer lineNo = Index + 1;
    const String line = text_->Line(lineNo);
    const bool active = lineNo == text_->GetActiveLine();
    // Rounded up, unlike the count in Resize, so that a column cut by the right edge is drawn too:
    // 605 pixels at 8 to a cell give 612 / 8 = 76.
    const Integer columns = (GetClientWidth() - gutterWidth_ + charWidth_ - 1) / std::max(charWidth_, 1);
    const Integer firstColumn = offset.X + 1;
    const Integer lastColumn = std::min<Integer>(offset.X + columns, static_cast<Integer>(line.size()));

    std::vector<Run> runs;
    auto cell = [&](Integer Column) {
        TrptCellAttributes a = text_->CellAt(Column, lineNo);
        // The active line counts as selected from end to end, so one test further down colours
        // both.
        a.Selected = a.Selected || active;
        return a;
    };
    auto add = [&](Integer Column, Integer Cells, String Text) {
        // The attributes of the first column stand for the whole character, so a pair is never
        // split between two runs.
        const TrptCellAttributes a = cell(Column);
        if (runs.empty() || !(runs.back().Attributes == a))
            runs.push_back({a, Column, 0, {}, false});
        Run& run = runs.back();
        run.Cells += Cells;
        // The size is read here because Text is moved away just below.
        run.DoubleByte = run.DoubleByte || Text.size() > 1;
        run.Chars.emplace_back(Column, std::move(Text));
    };
    // The walk begins at the start of the line even when the view is scrolled: whether a byte is
    // the second of a pair can only be told from the bytes before it.
    size_t i = 0;
    while (i < line.size() && static_cast<Integer>(i) + 1 <= lastColumn) {
        const size_t n = IsLeadOfPair(line, i) ? 2 : 1;
        const Integer column = static_cast<Integer>(i) + 1;
        // With firstColumn 5, a pair at columns 4 and 5 begins too early but reaches 4 + 2 - 1 =
        // 5, so a blank stands in for its visible half.
        if (column >= firstColumn)
            add(column, static_cast<Integer>(n), line.substr(i, n));
        else if (column + static_cast<Integer>(n) - 1 >= firstColumn)
            add(firstColumn, 1, " ");   // the second half of a character cut by the edge
        i += n;
    }

    // Kept for the fill to the right edge. A line with nothing in view has no run, so its first
    // visible column supplies the attributes.
    TrptCellAttributes last = runs.empty() ? cell(firstColumn) : runs.back().Attributes;
    auto setAttributes = [&](const TrptCellAttributes& A) {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(GetColor());
        // Assign replaces the whole canvas font, so the selection's text colour and the control's
        // charset have to be put on after it.
        Canvas->GetFont()->Assign(TokenFont(A.Code));
        if (A.Selected) {
            Canvas->GetBrush()->SetColor(SelBackColor);
            Canvas->GetFont()->SetColor(SelTextColor);
        }
        Canvas->GetFont()->SetCharset(GetFont()->GetCharset());
    };
    Integer x = gutterWidth_;
    for (const Run& run : runs) {
        setAttributes(run.Attributes);
        x = gutterWidth_ + (run.FirstColumn - firstColumn) * charWidth_;
        // The whole cells are filled first, because the cell is one pixel higher than the measured
        // text.
        Canvas->FillRect({x, y, x + run.Cells * charWidth_, y + charHeight_});
        // In another face, or with double-byte characters, glyph widths may differ from the cell
        // and would add up to a drift, so each character is then placed at its own column.
        if (fixedPitchFont_ && !run.DoubleByte) {
            String text;
            for (const auto& c : run.Chars)
                text += c.second;
            Canvas->TextOut(x, y, text);
        } else {
            for (const auto& [column, text] : run.Chars)
                Canvas->TextOut(gutterWidth_ + (column - firstColumn) * charWidth_, y, text);
        }
        // After the last run x marks the end of the text, where the fill below begins; without
        // runs it stays at the gutter.
        x += run.Cells * charWidth_;
    }
    // A line selected from its start, and the active line, are filled to the right edge.
    if (text_->CellAt(1, lineNo).Selected || active) {
        setAttributes(last);
        Canvas->FillRect({x, y, GetClientWidth(), y + charHeight_});
    }
}

// Index is 0-based, as GetBookmark takes it, while run lines and breakpoints are asked for by
// 1-based number, hence the Index + 1 below. Top is the upper edge of the row in pixels.
void TrptSyntaxMemo::PaintMarks(TCanvas* Canvas, Integer Index, Integer Top)
{
    if (gutterWidth_ == 0)
        return;
    Canvas->GetBrush()->SetStyle(bsSolid);
    if (const Integer bookmark = text_->GetBookmark(Index); bookmark >= 0) {
        // The black box lies one pixel to the right and above the green one and shows as its
        // shadow.
        Canvas->GetPen()->SetColor(clBlack);
        Canvas->GetBrush()->SetColor(clBlack);
        Canvas->Rectangle(13, Top + 3, 23, Top + 14);
        Canvas->GetPen()->SetColor(clGreen);
        Canvas->GetBrush()->SetColor(clGreen);
        Canvas->Rectangle(12, Top + 4, 22, Top + 15);
        Canvas->GetFont()->SetName("Tahoma");
        Canvas->GetFont()->SetSize(7);
        Canvas->GetFont()->SetStyle({fsBold});
        Canvas->GetFont()->SetColor(clWhite);
        // A clear brush keeps the digit's background from painting over the green; it goes back to
        // solid because the marks after it are filled.
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->TextOut(14, Top + 4, IntToStr(bookmark));
        Canvas->GetBrush()->SetStyle(bsSolid);
    }
    if (text_->IsRunLine(Index + 1)) {
        Canvas->GetPen()->SetColor(clBlack);
        Canvas->GetBrush()->SetColor(clBlue);
        Canvas->Ellipse(4, Top + 7, 8, Top + 11);
        Canvas->SetPixels(5, Top + 7, clAqua);
        Canvas->SetPixels(4, Top + 8, clAqua);
    }
    // Drawn after the run-line dot, which it covers: x 2 to 13 over x 4 to 8.
    if (text_->IsBreakPoint(Index + 1)) {
        Canvas->GetPen()->SetColor(clRed);
        Canvas->GetBrush()->SetColor(clRed);
        Canvas->Ellipse(2, Top + 4, 13, Top + 15);
    }
}

void TrptSyntaxMemo::PaintErrorBar(TCanvas* Canvas)
{
    const String& error = text_->GetErrorText();
    if (error.empty())
        return;
    Canvas->GetFont()->SetName("Tahoma");
    Canvas->GetFont()->SetSize(8);
    Canvas->GetFont()->SetStyle({fsBold});
    Canvas->GetFont()->SetColor(clWhite);
    Canvas->GetFont()->SetCharset(GetFont()->GetCharset());
    const Integer h = Canvas->TextHeight("|");
    const Integer width = GetClientWidth(), height = GetClientHeight();
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clMaroon);
    // The bar's height follows the font: with h = 13 and a client height of 200 it starts at 181
    // and its text at 182.
    Canvas->FillRect({0, height - h - 6, width, height});
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextOut(6, height - h - 5, error);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

bool TrptSyntaxMemo::CanUndo() const
{
    return text_->UndoList().GetCount() > 0;
}

// ---- completion --------------------------------------------------------------------------------

void TrptSyntaxMemo::CodeCompletion()
{
    if (!OnCodeCompletion)
        return;
    // At most one pop-up is kept, so an earlier one is closed before the members take the new
    // form.
    CloseCompletion();
    auto* form = new TrptPopupForm(this);
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetCtl3D(false);
    list->SetAlign(alClient);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetSorted(true);
    list->SetItemHeight(list->GetItemHeight() + 2);
    // Set before the handler runs, so that CloseCompletion can take the form down again if the
    // list stays empty.
    completionForm_ = form;
    completionList_ = list;
    OnCodeCompletion(text_->CompletionPrefix(), list->GetItems());
    if (list->GetItems()->GetCount() == 0) {
        // Nothing to offer: no pop-up.
        CloseCompletion();
        return;
    }

    // The lambda holds the list itself and not completionList_, which CloseCompletion clears
    // before the form is closed.
    list->OnDrawItem = [list](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        TCanvas* canvas = list->GetCanvas();
        const bool selected = State.Contains(odSelected);
        canvas->FillRect(Rect);
        String item = list->GetItems()->Get(Index);
        // The object slot carries a small number, not an object, and must not be used as a
        // pointer. Values other than 1, 2 and 3 read as "var".
        const auto kind = reinterpret_cast<intptr_t>(list->GetItems()->GetObject(Index));
        String word = kind == 1 ? "property" : kind == 2 ? "procedure" : kind == 3 ? "function" : "var";
        TColor color = kind >= 2 ? clFuchsia : clBlue;
        if (item.find("Constructor") != String::npos) {
            word = "constructor";
            color = clFuchsia;
        }
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetStyle({});
        canvas->GetFont()->SetColor(selected ? clWhite : color);
        canvas->TextOut(Rect.Left + 2, Rect.Top + 2, word);
        // Measured from one fixed word, the longest of the kinds, so that the names line up in all
        // rows.
        const Integer x = Rect.Left + canvas->TextWidth("constructor") + 6;
        // The kind is already shown at the left: "Create(A: Integer): Constructor" is cut to
        // "Create(A: Integer)".
        if (const size_t cut = item.find(": Constructor"); cut != String::npos)
            item.erase(cut);
        // Splits the item after its name: "Count: Integer" gives "Count" in bold and ": Integer"
        // in plain type.
        size_t name = 0;
        while (name < item.size() && IsNameByte(item[name]))
            ++name;
        canvas->GetFont()->SetStyle({fsBold});
        canvas->GetFont()->SetColor(selected ? clWhite : clBlack);
        canvas->TextOut(x, Rect.Top + 2, item.substr(0, name));
        // Measured while the font is still bold; in plain type the width could come out too small
        // and the rest would overlap the name.
        const Integer after = x + canvas->TextWidth(item.substr(0, name));
        canvas->GetFont()->SetStyle({});
        canvas->TextOut(after, Rect.Top + 2, item.substr(name));
        canvas->GetBrush()->SetStyle(bsSolid);
    };
    list->OnDblClick = [this](TObject*) { AcceptCompletion(); };
    list->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN) {
            Key = 0;
            AcceptCompletion();
        } else if (Key == VK_ESCAPE) {
            Key = 0;
            CloseCompletion();
            SetFocus();
        }
    };
    const TPoint pos = text_->GetPos(), offset = text_->GetOffset();
    const TPoint at = ClientToScreen(
        {gutterWidth_ + charWidth_ * (pos.X - 1 - offset.X), charHeight_ * (pos.Y - offset.Y)});
    form->SetBounds(at.X, at.Y, 300, 100);
    list->SetItemIndex(0);
    form->Show();
    // A hidden window cannot take the focus, so the form is shown first. The editor loses the
    // focus here, and with it its caret.
    list->SetFocus();
}

void TrptSyntaxMemo::AcceptCompletion()
{
    if (!completionList_)
        return;
    const Integer index = completionList_->GetItemIndex();
    // Copied before CloseCompletion, which clears the list pointer. With no row chosen the text is
    // empty, and the model is still called with it.
    const String item = index >= 0 ? completionList_->GetItems()->Get(index) : String();
    CloseCompletion();
    SetFocus();
    text_->AcceptCompletion(item);
}

void TrptSyntaxMemo::CloseCompletion()
{
    // The members are cleared before Close, so whatever closing sets off finds no pop-up, and a
    // second call does nothing.
    TrptPopupForm* form = completionForm_;
    completionForm_ = nullptr;
    completionList_ = nullptr;
    if (form)
        form->Close();
}
