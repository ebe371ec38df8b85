// The designer's Preview command apart from its window: the report being edited is run
// and shown in the runtime's modal preview, and comes back exactly as designed. Running
// changes a report (scripts assign properties, variables change), so an undo snapshot is
// taken before the run and the report is read back from the last change's snapshot after
// it; the preview options, the destroy-forms engine option, the variables and the preview
// link the run needs changed are given back too. A script that does not compile runs
// nothing: the code page shows the error on its line.
#pragma once

#include "platform/rtti/Event.h"

class TrptCustomDesigner;
class TrptSyntaxMemo;
class TrptUndoBuffer;

class TrptDesignerPreview {
public:
    // Designer: the window whose report is previewed, Undo its history, CodeWindow the
    // code page's editor.
    TrptDesignerPreview(TrptCustomDesigner* Designer, TrptUndoBuffer* Undo, TrptSyntaxMemo* CodeWindow);

    // Previews the report. False when nothing ran: the designer component forbids it, or
    // the script did not compile (the caret then stands on the error).
    bool Run();

    // Before anything is read from the window: it puts an edit in progress into the report
    // and notes where its page is scrolled to, which the page shows again afterwards.
    TNotifyEvent OnBeforeRun;
    // Before the run starts and after the report is back (the watch list follows them).
    TNotifyEvent OnRunStart;
    TNotifyEvent OnRunEnd;

private:
    TrptCustomDesigner* designer_;
    TrptUndoBuffer* undo_;
    TrptSyntaxMemo* codeWindow_;
};
