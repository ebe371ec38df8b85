/*
 * Moves a level between its parent's font and a copy of its own. Assign goes through CopyQuietly,
 * whose lock makes OwnChanged ignore the notification; a change that arrives while the count is
 * zero therefore came from outside and ends the following.
 */
#include "grid/base/GDLevelFont.h"

#include "platform/gfx/Graphics.h"

TgdLevelFont::TgdLevelFont(std::function<void()> changed) : changed_(std::move(changed)) {}

TgdLevelFont::~TgdLevelFont() = default;

void TgdLevelFont::CopyQuietly(TFont* source)
{
    ++lock_;
    try {
        if (!own_) {
            own_ = std::make_unique<TFont>();
            own_->OnChange = TNotifyEvent([this](TObject*) { OwnChanged(); });
        }
        // A null source still leaves an own font behind, just without copied settings.
        if (source)
            own_->Assign(source);
    } catch (...) {
        // Without this, one failed Assign would leave the count above zero and OwnChanged would
        // swallow later outside changes.
        --lock_;
        throw;
    }
    --lock_;
}

void TgdLevelFont::Drop() { own_.reset(); }

void TgdLevelFont::OwnChanged()
{
    if (lock_ > 0)
        return;
    parent_ = false;
    if (changed_)
        changed_();
}

TFont* TgdLevelFont::Read(TFont* parentFont, bool keep, bool saving, bool loading)
{
    if (parent_ && saving)
        return nullptr;
    if (!own_ && (loading || keep)) {
        CopyQuietly(parentFont);
        return own_.get();
    }
    if (!own_ || !parent_ || keep || loading)
        return own_.get();
    // Reached just for a copy that follows the parent, with neither keep nor loading asking for
    // it.
    Drop();
    return nullptr;
}

bool TgdLevelFont::Set(TFont* value)
{
    if (value && value == own_.get())
        return false;
    if (value)
        CopyQuietly(value);
    else
        Drop();
    parent_ = !own_;
    return true;
}

bool TgdLevelFont::SetParent(bool value, TFont* parentFont, bool keep)
{
    if (parent_ == value)
        return false;
    parent_ = value;
    if (!value)
        CopyQuietly(parentFont);
    else if (!keep)
        Drop();
    else if (own_)
        CopyQuietly(parentFont);
    return true;
}

void TgdLevelFont::UpdateParent(TFont* parentFont)
{
    if (parent_ && own_)
        CopyQuietly(parentFont);
}

void TgdLevelFont::CopyFrom(const TgdLevelFont& other, TFont* parentFont)
{
    parent_ = other.parent_;
    if (other.parent_)
        UpdateParent(parentFont);
    else if (other.own_)
        CopyQuietly(other.own_.get());
}
