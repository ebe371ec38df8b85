// The own font of a column, row or cell level. A level either follows the font of the
// level above it (ParentFont) or has a font of its own; the font object exists only when
// needed. A change made to the own font from outside (a font read from a stream, a
// property editor) tells the level, which then no longer follows its parent; copies the
// level makes itself are made under a lock and tell nothing.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <memory>

class TFont;

class TgdLevelFont {
public:
    explicit TgdLevelFont(std::function<void()> changed);
    ~TgdLevelFont();

    TFont* Own() const { return own_.get(); }
    bool GetParent() const { return parent_; }
    bool IsLocked() const { return lock_ > 0; }

    // The font to stream or use: nil while the parent's applies. Writing a layout, a
    // level that follows its parent has none; reading one (or keeping a copy), a copy
    // of the parent's font is made to read into; otherwise a copy that merely followed
    // the parent is dropped.
    TFont* Read(TFont* parentFont, bool keep, bool saving, bool loading);
    // Copies value into the own font (nil drops it); the level follows its parent
    // exactly when it has no own font. False when value is the own font itself.
    bool Set(TFont* value);
    // True: drops the own font, or with keep refreshes it from the parent. False: the
    // own font becomes a copy of the parent's. False when unchanged.
    bool SetParent(bool value, TFont* parentFont, bool keep);
    // The parent's font changed: a copy that follows it is refreshed.
    void UpdateParent(TFont* parentFont);
    // Takes another level's state: its own font copied, or the parent's font refreshed.
    void CopyFrom(const TgdLevelFont& other, TFont* parentFont);
    // Copies source into the own font (created when missing) under the lock.
    void CopyQuietly(TFont* source);
    void Drop();

private:
    void OwnChanged();
    std::unique_ptr<TFont> own_;
    bool parent_ = true;
    Integer lock_ = 0;
    std::function<void()> changed_;
};
