// The masked edit: an edit whose text follows an edit mask in the framework's syntax.
//
// An edit mask has up to three fields separated by ';': the mask itself, whether the
// literal characters are kept in Text ('1', the default) or left out ('0'), and the
// character shown for positions not filled yet ('_' by default). In the mask:
//   0 digit required      9 digit optional       # digit or sign optional
//   L letter required     l letter optional      A letter or digit required
//   a letter or digit optional                   C any character required
//   c any character optional                     > upper case follows  < lower case
//   <> no case conversion  \ the next character is a literal
//   ! optional positions left empty at the start instead of the end
//   : and / the time and date separators         _ a blank
// Every other character is a literal shown as it is.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/stdctrls/StdCtrls.h"

TALO_EXCEPTION(EDBEditError, Exception, "Invalid input value.  Use escape key to abandon changes");

using TEditMask = String;

// Value placed in the mask as the control shows it (blank positions as spaces). When the
// mask keeps its literals, Value is taken to contain them; otherwise they are added.
String FormatMaskText(const TEditMask& EditMask, const String& Value);

namespace plat {

// A parsed edit mask.
class EditMaskInfo {
public:
    explicit EditMaskInfo(const TEditMask& mask = {});
    bool Empty() const { return positions_.empty(); }
    Integer Length() const { return Integer(positions_.size()); }
    bool IsLiteral(Integer pos) const { return positions_[size_t(pos)].literal; }
    char Literal(Integer pos) const { return positions_[size_t(pos)].ch; }
    bool Required(Integer pos) const;
    // The character as the mask stores it at pos (case converted), or 0 when the mask
    // does not accept it there.
    char Accept(Integer pos, char c) const;
    bool SaveLiterals() const { return saveLiterals_; }
    char Blank() const { return blank_; }
    bool LeadingBlanks() const { return leadingBlanks_; }
    // The shown text with every input position blank.
    String EmptyText() const;
    // The next/previous input position from pos (inclusive), or -1/Length() when none.
    Integer NextInput(Integer pos) const;
    Integer PrevInput(Integer pos) const;
    // The shown text's input characters (blanks as spaces), without literals.
    String Strip(const String& editText) const;
    // Input characters placed into the input positions.
    String Place(const String& inputs) const;

private:
    struct Position {
        bool literal = false;
        char ch = 0;       // the literal, or the mask character of an input position
        Integer caseMode = 0;   // 1 upper, -1 lower
    };
    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    char blank_ = '_';
    bool leadingBlanks_ = false;
};

} // namespace plat

class TCustomMaskEdit : public TCustomEdit {
    TALO_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const TEditMask& GetEditMask() const { return editMask_; }
    void SetEditMask(const TEditMask& Value);
    bool IsMasked() const { return !mask_.Empty(); }
    // The text as shown, literals and blank characters included.
    String GetEditText();
    void SetEditText(const String& Value);
    // The text without the blank characters (and without the literals when the mask does
    // not keep them). Hides TControl's Text for code that names a masked edit.
    String GetText();
    void SetText(const String& Value);
    // Raises EDBEditError (and puts the caret on the first missing position) when a
    // required position of a changed text is empty.
    virtual void ValidateEdit();
    // Puts the text back as it was when the control was entered.
    void Reset();

    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

protected:
    void CreateWnd() override;
    virtual bool Validate(const String& Value, Integer& Pos);
    // Calls ValidateEdit when the control is left.
    void DoExit() override;

private:
    void TypeChar(char c);
    void ClearSelectionMasked(bool backspace);
    void PasteMasked(const String& text);
    void Apply(const String& editText, Integer caret);

    TEditMask editMask_;
    plat::EditMaskInfo mask_;
    String oldValue_;
};

class TMaskEdit : public TCustomMaskEdit {
    TALO_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
