// An article's photo: a JPEG picture kept by barcode in the article picture table, shown
// by the lookup dialog and the photo window.
#pragma once

#include "platform/core/Types.h"

class TADOQuery;
class TPicture;

// Reads the photo of the barcode through the query into the picture. The picture is
// emptied when the article has no photo, an empty one, or one that is not a readable
// JPEG (a damaged picture must not stop the till). A failing statement raises the
// database error; the query is closed afterwards either way.
void LoadArticlePhoto(TADOQuery* query, const String& barcode, TPicture* picture);
