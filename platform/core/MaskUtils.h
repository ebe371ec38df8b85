// Edit masks in the framework's syntax: parsing a mask and placing a value into it, for
// masked edits and for the texts of fields that carry a mask.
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

#include "platform/core/Types.h"

#include <vector>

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
