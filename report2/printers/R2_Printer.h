// The printer layer's paper tables: the built-in papers (the standard paper numbers and
// the custom size) and the five extra papers every printer offers, with their names
// taken from the library texts.
#pragma once

#include "platform/core/Types.h"

#include <vector>

struct TPaperInfo {
    Integer Typ = 0;      // the paper number
    String Name;
    Integer X = 0, Y = 0;   // width and height in tenths of a millimetre, portrait
};

// The paper number of the custom size.
inline constexpr Integer R2CustomPaper = 256;

// The built-in papers in table order (the standard numbers, then 256) and the extra
// papers 800 to 804.
const std::vector<TPaperInfo>& R2PaperTable();
const std::vector<TPaperInfo>& R2ExtraPapers();

// The built-in paper's name; 256 gives the custom paper's name, any other number
// "Unknown".
String StandardPaperName(Integer Number);
// The built-in paper's size; 0 x 0 for a number the table lacks.
void StandardPaperSize(Integer Number, Integer& Width, Integer& Height);
// "210 x 297 mm" for 2100 x 2970 tenths of a millimetre.
String CustomPaperSizeName(Integer Width, Integer Height);
// Names the papers from the library texts: at start-up and whenever the texts change.
void LoadPaperNames();
