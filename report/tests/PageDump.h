// The normalised dump of prepared pages that report tests compare: what users see of every
// page, independent of aliases and attribute order. For each page, BuildPage and then
//
//     page <index> paper <width> x <height> logical <number>/<total>
//
// (paper in millimetres) and one line per object in tree order:
//
//     <page index> <class> <Name> <left> <top> <width> <height> visible|hidden
//         [ "<text>"][ font <name> <size> <b|i|u|s...>][ image <ImageIndex>]
//
// positions absolute, in report units rounded to 0.01; the text of text objects without
// its last line break, line breaks shown as \n, quotes and backslashes escaped; the font
// only where the object does not take its parent's; ImageIndex for objects publishing
// one. The dump is UTF-8, each line ending with LF.
#pragma once

#include "platform/core/Types.h"

class TrptComponent;
class TrptPreviewPages;

String DumpPreparedPages(TrptPreviewPages* Pages);

// Every stored property of a report object, defaults included.
String AllStoredProperties(TrptComponent* Obj);
// AllStoredProperties of what Assign makes of Template in a new object under Parent, as a
// run's source copy of it must be: a picture without its graphic, a text object without
// its dataset and field.
String AssignedCopyProperties(TrptComponent* Template, TrptComponent* Parent);
