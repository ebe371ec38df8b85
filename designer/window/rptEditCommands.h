// The page side of the designer window's Edit commands, without a window: what Select All
// selects, bringing objects to the front or sending them to the back, and the search
// and replace in the page's text objects or in the script's code.
#pragma once

#include "platform/core/Types.h"

#include <functional>

class TList;
class TrptCodeText;
class TrptComponent;
class TrptPage;

// What Select All selects the children of: the band when exactly one band, or one object
// of a band, is selected; else the page.
TrptComponent* rptSelectAllContainer(TrptPage* Page, TList* Selected);
// Replaces the selection by the container's children, in their order; false (the
// selection unchanged) when the container has none.
bool rptSelectAll(TrptPage* Page, TList* Selected);

// Each selected report component with a parent that may move goes to the end of its
// parent's children (drawn last, in front) or to their beginning (behind the others).
void rptBringToFront(TList* Selected);
void rptSendToBack(TList* Selected);

// The answer to "replace this occurrence?": All replaces this and every later match of
// the run without asking again; No and Cancel end the run.
enum TrptReplaceAnswer : Byte { raYes, raNo, raCancel, raAll };

// The search through the text objects of a page, or through the script's code, kept
// between Find and Find Next.
class TrptTextSearch {
public:
    String FindText;
    String ReplaceText;
    bool CaseSensitive = false;
    // Matches are replaced (after confirmation).
    bool Replace = false;
    // Where the next run starts: the index in the object list, or the 1-based offset in
    // the code (its lines joined by CR LF).
    Integer Start = 0;

    // What a run did: whether it found anything and whether it changed a text.
    struct TResult {
        bool Found = false;
        bool Modified = false;
    };
    // Looks at the text objects of Objects from Start on. A match is handed to Select and
    // the next run starts after it; with Replace set Confirm is asked (until it answers
    // All) and every occurrence in the match's text is replaced. Without an All answer
    // the run stops at its first match.
    TResult Run(TList* Objects, const std::function<void(TrptComponent*)>& Select,
                const std::function<TrptReplaceAnswer()>& Confirm);
    // The same through the code from Start on: a match is selected; with Replace set and
    // Confirm agreeing, the replacement takes its place and the next run starts right
    // after the replacement (a replacement holding the search text is not searched again).
    TResult RunInCode(TrptCodeText& Code, const std::function<TrptReplaceAnswer()>& Confirm);

    // Whether Text (8-bit) holds the search text, ignoring the case of letters unless
    // CaseSensitive.
    bool Matches(const String& Text) const;
    // Text (8-bit) with every occurrence of the search text replaced, letters compared as
    // Matches compares them.
    String Replaced(const String& Text) const;
};
