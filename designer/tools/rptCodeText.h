// The script code editor's text and everything done to it, without a window: the lines,
// the caret and the selection, the scroll offset of the view, the editing keys, undo
// snapshots, bookmarks, breakpoints and run lines, search and the completion prefix. The
// editor window draws it and hands it the keys and mouse presses; what the model needs
// of the window (repaint, caret, scroll bars, clipboard, completion) it asks through
// TrptCodeTextHost.
//
// Columns and lines are 1-based and count bytes (code page 936): positions, line
// lengths, text offsets and undo snapshots are in bytes. The caret, selections, deletion
// and word steps move by whole characters: a double-byte character is one step and the
// caret never stands between its two bytes.
#pragma once

#include "designer/tools/rptSynHighlighter.h"
#include "platform/core/Types.h"

#include <array>
#include <memory>
#include <vector>

class TStrings;
class TStringList;

class TrptCodeTextHost {
public:
    virtual ~TrptCodeTextHost() = default;
    // The view shows something else now.
    virtual void CodeRepaint() = 0;
    // The caret moved (or the view scrolled under it).
    virtual void CodeCaretMoved() = 0;
    // The line count or the scroll offset changed.
    virtual void CodeScrollBarsChanged() = 0;
    // The text was edited.
    virtual void CodeChanged() = 0;
    virtual void CodeCopy(const String& Text) = 0;
    virtual String CodePaste() = 0;
    // Ctrl+Space: the user asks for completion at the caret.
    virtual void CodeCompletion() = 0;
};

// The attributes of one cell: its token class and whether it lies in the selection.
struct TrptCellAttributes {
    Byte Code = caText;
    bool Selected = false;
    friend bool operator==(const TrptCellAttributes&, const TrptCellAttributes&) = default;
};

class TrptCodeText {
public:
    static constexpr Integer MaxLineLength = 1024;
    static constexpr Integer UndoLimit = 32;

    explicit TrptCodeText(TrptCodeTextHost* Host = nullptr);
    ~TrptCodeText();
    TrptCodeText(const TrptCodeText&) = delete;
    TrptCodeText& operator=(const TrptCodeText&) = delete;

    // ---- text
    // The live line list. A change made through it resets the editor: caret and scroll
    // offset to the start, no selection, no undo.
    TStrings* GetLines() const;
    void SetLines(TStrings* Value);
    Integer LineCount() const;
    String Line(Integer Y) const;
    // The length of line Y without its trailing blanks.
    Integer LineLength(Integer Y) const;
    // 1-based index in the text of the lines joined by CR LF of the character at (X, Y),
    // and back (a CR LF counts as one line break).
    Integer OffsetOf(TPoint P) const;
    TPoint PositionOf(Integer Offset) const;

    // ---- caret, selection and view
    TPoint GetPos() const { return pos_; }
    // Clamps to columns 1..1024 and the lines of the text, steps back to the start of a
    // double-byte character, scrolls the caret into view and clears ErrorText.
    void SetPos(Integer X, Integer Y);
    Integer GetPosOffset() const { return OffsetOf(pos_); }
    TPoint SelStart() const { return selStart_; }
    TPoint SelEnd() const { return selEnd_; }
    // SelStart.X = 0: no selection.
    void SetSelection(TPoint Start, TPoint End);
    bool HasSelection() const { return selStart_.X != 0; }
    String GetSelText() const;
    void ClearSel();
    void SelectAll();
    TrptCellAttributes CellAt(Integer X, Integer Y) const;
    // X: columns scrolled out on the left; Y: index of the top line.
    TPoint GetOffset() const { return offset_; }
    void SetOffset(TPoint Value);
    // Whole columns and rows the view shows.
    TPoint GetWindowSize() const { return windowSize_; }
    void SetWindowSize(Integer Columns, Integer Rows);

    // ---- editing
    // Replaces the selection, or inserts at the caret, by S (which may hold line breaks).
    void InsertText(const String& S);
    // A typed character (key press). Ctrl: a Ctrl key is down without the right Alt key.
    // The lead byte of a double-byte character waits for its trail byte. True when taken.
    bool TypeChar(char C, bool Ctrl);
    // The editor's keys; true when the key is consumed.
    bool KeyDown(Word Key, bool Shift, bool Ctrl, bool Alt);
    void NewLine();
    void InsertTab();
    void DeleteBack();
    void DeleteForward();
    void DeleteLine();
    void IndentBlock(bool Unindent);
    void WordLeft();
    void WordRight();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void Undo();
    const TStringList& UndoList() const { return *undo_; }
    bool Modified = false;
    bool NewUndoStep = true;

    // ---- mouse (cells in caret coordinates, the gutter flag from the view)
    void MouseDown(TPoint Cell, bool Shift, bool InGutter);
    void MouseMove(TPoint Cell);
    void MouseUp(bool InGutter);
    void DblClick();
    bool Selecting() const { return selecting_; }

    // ---- search and completion
    // Searches from the 1-based offset Start (0 counts as 1) and selects the first match,
    // caret at its start; Start then stands right after the match.
    bool Find(const String& Text, bool MatchCase, Integer& Start);
    // What the caret's line says before the caret, for the host to complete: the walk
    // back from the character before the last over names, dots and blanks, skipping
    // bracketed and quoted parts.
    String CompletionPrefix() const;
    // Inserts an accepted completion item: its leading name, with "()" and the caret
    // between them when the item goes on with "(".
    void AcceptCompletion(const String& Item);

    // ---- marks
    // Bookmarks 0..9 on 0-based lines.
    void AddBookmark(Integer Line, Integer Index);
    void DeleteBookmark(Integer Index);
    void GotoBookmark(Integer Index);
    Integer GetBookmark(Integer Line) const;
    Integer BookmarkLine(Integer Index) const;
    // Breakpoints on 1-based lines, with a condition text ("F4": run to the cursor).
    void AddBreakPoint(Integer Line, const String& Condition);
    void ToggleBreakPoint(Integer Line, const String& Condition);
    void DeleteBreakPoint(Integer Line);
    bool IsBreakPoint(Integer Line) const;
    String GetBreakPointCondition(Integer Line) const;
    void DeleteTemporaryBreakPoints();
    Integer BreakPointCount() const { return static_cast<Integer>(breakPoints_.size()); }
    // Lines the compiled script has a statement on (1-based).
    void SetRunLine(Integer Line, bool Flag);
    bool IsRunLine(Integer Line) const;
    // Marks after line L move by D lines.
    void ShiftMarks(Integer L, Integer D);

    // ---- what the view shows besides the text
    Integer GetActiveLine() const { return activeLine_; }
    void SetActiveLine(Integer Value);
    const String& GetErrorText() const { return errorText_; }
    void SetErrorText(const String& Value);

    // ---- colouring
    TrptSyntaxHighlighter& Highlighter() { return highlighter_; }
    void SetSyntax(const String& Name);
    void InvalidateSyntax(Integer Line);
    void UpdateSyntax(Integer UpTo);

private:
    struct BreakPoint {
        Integer Line;
        String Condition;
    };
    class InternalChange;

    void LinesChange();
    void SaveUndo();
    void DoChange();
    void Repaint() const;
    void UpdateCaret() const;
    void UpdateScrollBars() const;
    void ClearError();
    void ExtendSelection(bool Shift);
    void Navigated(bool Shift);
    void PageUp();
    void PageDown();
    void OrderedSelection(TPoint& A, TPoint& B) const;
    bool HasSelectedText() const;
    bool DeleteSelection();
    // The word at column X of the caret line, or the one before it; false when none.
    bool SelectWordAt(Integer X);
    bool SelectWordFrom(Integer X);
    void DeleteWordBack();
    void DeleteWordForward(bool Cut);
    void UnindentBack();
    void PutLine(Integer Y, const String& S);
    std::vector<BreakPoint>::iterator FindBreakPoint(Integer Line);
    std::vector<BreakPoint>::const_iterator FindBreakPoint(Integer Line) const;

    TrptCodeTextHost* host_;
    std::unique_ptr<TStringList> lines_;
    std::unique_ptr<TStringList> undo_;
    bool internalChange_ = false;
    TPoint pos_{1, 1};
    TPoint oldPos_{1, 1};
    TPoint selStart_{};
    TPoint selEnd_{};
    TPoint offset_{};
    TPoint windowSize_{};
    std::array<Integer, 10> bookmarks_;
    std::vector<BreakPoint> breakPoints_;
    Integer activeLine_ = -1;
    String errorText_;
    char pendingLead_ = 0;
    bool selecting_ = false;
    bool gutterPressed_ = false;
    bool dblClicked_ = false;
    TPoint lastCell_{};
    TrptSyntaxHighlighter highlighter_;
};
