/*
 * Sorts SQL text into plain, quoted and commented characters, one per step. The constructor and
 * Next both end in Classify, which settles the character's size, then the comment state, then the
 * quote state, using what earlier steps left in the members. That state builds up, so the text is
 * walked forward only, from its start.
 */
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
    const char next = size_ == 1 && pos_ + 1 < sql_.size() ? sql_[pos_ + 1] : 0;
    if (comment_ == LineComment && (c == '\n' || c == '\r'))
        comment_ = NoComment;
    if (comment_ == BlockComment) {
        if (pos_ == blockEnd_)
            comment_ = NoComment;
        else if (c == '*' && next == '/' && pos_ > blockStart_ + 1)   // not the "*" of "/*"
            blockEnd_ = pos_ + 1;
    }
    commented_ = comment_ != NoComment || pos_ == blockEnd_;
    if (!closing_ && !commented_) {
        if (c == '-' && next == '-') {
            comment_ = LineComment;
            commented_ = true;
        } else if (c == '/' && next == '*') {
            comment_ = BlockComment;
            blockStart_ = pos_;
            blockEnd_ = String::npos;
            commented_ = true;
        }
    }
    if (commented_) {
        quoted_ = false;
        return;
    }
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
