#include "remotedb/SqlScan.h"

#include "platform/core/CodePage.h"

TSqlScanner::TSqlScanner(const String& Sql) : sql_(Sql) { Classify(); }

void TSqlScanner::Next()
{
    pos_ += size_;
    Classify();
}

void TSqlScanner::Classify()
{
    if (AtEnd()) {
        size_ = 0;
        return;
    }
    const char c = sql_[pos_];
    size_ = IsDBCSLeadByte(Byte(c)) && pos_ + 1 < sql_.size() ? 2 : 1;
    if (closing_) {
        // A doubled quote closes and opens again: the text stays quoted.
        quoted_ = true;
        if (size_ == 1 && c == closing_)
            closing_ = 0;
    } else if (c == '\'' || c == '"' || c == '[') {
        quoted_ = true;
        closing_ = c == '[' ? ']' : c;
    } else {
        quoted_ = false;
    }
}
