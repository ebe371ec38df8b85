// What the style editor does to the report's styles, without its window: a working copy
// that takes every edit (new styles named Style1, Style2 ..., deletions, renames that
// refuse a name in use, style files) and reaches the report only when committed.
#pragma once

#include "report/rptStyles.h"

class TrptReport;

// The file a style set is saved to: FileName with the extension ".rs3", whatever it had.
String rptStyleFileName(const String& FileName);

class TrptStyleListEdit {
public:
    // The working copy starts as a copy of the report's styles.
    explicit TrptStyleListEdit(TrptReport* Report);
    TrptStyleListEdit(const TrptStyleListEdit&) = delete;
    TrptStyleListEdit& operator=(const TrptStyleListEdit&) = delete;

    TrptStyles& Styles() { return styles_; }
    Integer Count() const { return styles_.GetCount(); }
    // Appends a style named "Style" + the smallest number not in use; its index.
    Integer Add();
    // Removes the style at Index; the index to select then (the same place, or the new
    // last one; -1 when none is left).
    Integer Delete(Integer Index);
    // Names the style at Index Name (trimmed); raises "Duplicate name" when another style
    // has it (ignoring case). A blank name changes nothing.
    void Rename(Integer Index, const String& Name);
    // Replaces the working copy by a style file; a file that cannot be read raises and
    // leaves the working copy as it was.
    void LoadFromFile(const String& FileName);
    // Writes the working copy to rptStyleFileName(FileName); the name written.
    String SaveToFile(const String& FileName);

    // The report's styles become the working copy (the caller applies them).
    void Commit();

private:
    TrptReport* report_;
    TrptStyles styles_;
};
