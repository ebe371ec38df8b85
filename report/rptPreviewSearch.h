// Text search over prepared pages as they are drawn: each page is recorded into a
// metafile and its text calls are tested in drawing order, so a hit is one line or run
// of text as the report drew it. The search text, case flag and last hit are shared by
// every preview in the process; where a view's search goes on is its own.
#pragma once

#include "platform/core/Types.h"

#include <memory>

class TMetafile;
class TrptCustomPreviewPages;

struct TrptSearchState {
    String SearchText;
    bool SearchCaseSensitive = false;
    bool TextFound = false;
    // The hit's rectangle in page pixels at zoom 1.
    TRect FoundRect;
    // Records visited on the page being searched, and the record of the last hit there
    // (-1: the page is searched from its start).
    Integer RecordIndex = 0;
    Integer LastFoundRecord = -1;
};

// The one search state of the process.
TrptSearchState& rptSearchState();

class TrptPageSearch {
public:
    TrptPageSearch();
    ~TrptPageSearch();

    // Looks for the next hit from FoundPageIndex on (after LastFoundRecord on that page)
    // through the last of PageCount pages; true when one was found (TextFound, FoundRect
    // and FoundPageIndex tell where). Without a hit FoundPageIndex stays past the last
    // page, so searching again finds nothing until a new search is set up.
    bool FindText(TrptCustomPreviewPages* Pages, Integer PageCount);
    // Forgets the recorded page (the pages were laid out or replaced).
    void ForgetPage() { cachedPage_ = -1; }

    Integer FoundPageIndex = 0;

private:
    bool SearchPage(const TMetafile& Page);

    std::unique_ptr<TMetafile> cached_;
    Integer cachedPage_ = -1;
};
