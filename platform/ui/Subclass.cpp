// Window subclasses. The first subclass of a window puts one routing procedure in place
// of the window's procedure and remembers the one it replaced; every subclass of that
// window is an entry of its chain. Entries removed while a message runs through the
// chain are only marked, and leave the chain once no message is in it any more, so a
// subclass may remove itself (or another) from inside its procedure.
#include "platform/ui/WinApi.h"

#include <list>
#include <map>
#include <vector>

namespace {

struct Entry {
    SUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR refData;
    bool removed = false;
};

struct Chain {
    WNDPROC original = nullptr;
    std::list<Entry> entries;   // newest first
    // One frame per message running through the chain, innermost last: the entry whose
    // procedure has the message now (entries.end() before the first and after the last).
    std::vector<std::list<Entry>::iterator> frames;
    bool windowGone = false;
};

// Windows are used on the user-interface thread only; handles are never reused.
std::map<HWND, Chain>& Chains()
{
    static std::map<HWND, Chain> chains;
    return chains;
}

LRESULT ChainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Drops the marked entries once no message is in the chain; the chain itself goes with
// its window, or when its last entry goes and its procedure can be handed back.
void Prune(HWND wnd)
{
    auto it = Chains().find(wnd);
    if (it == Chains().end() || !it->second.frames.empty())
        return;
    Chain& chain = it->second;
    chain.entries.remove_if([](const Entry& e) { return e.removed; });
    if (chain.windowGone || !IsWindow(wnd)) {
        Chains().erase(it);
        return;
    }
    if (chain.entries.empty() &&
        GetWindowLongPtr(wnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ChainProc)) {
        SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
        Chains().erase(it);
    }
    // Otherwise another procedure was put in front of ours and may still call it: the
    // chain stays and passes messages straight to the original procedure.
}

// Hands the message to the first live entry from `from` on, or to the original procedure.
LRESULT CallFrom(HWND wnd, Chain& chain, std::list<Entry>::iterator from, UINT msg,
                 WPARAM wParam, LPARAM lParam)
{
    while (from != chain.entries.end() && from->removed)
        ++from;
    if (from == chain.entries.end())
        return CallWindowProc(chain.original, wnd, msg, wParam, lParam);
    // The frame vector grows with nested messages: keep its index, not a reference.
    const size_t depth = chain.frames.size() - 1;
    const auto saved = chain.frames[depth];
    chain.frames[depth] = from;
    struct Restore {
        Chain& chain;
        size_t depth;
        std::list<Entry>::iterator saved;
        ~Restore() { chain.frames[depth] = saved; }
    } restore{chain, depth, saved};
    return from->proc(wnd, msg, wParam, lParam, from->id, from->refData);
}

LRESULT ChainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = Chains().find(wnd);
    if (it == Chains().end())
        return DefWindowProc(wnd, msg, wParam, lParam);
    Chain& chain = it->second;   // map nodes stay put; the chain is erased only by Prune
    if (msg == WM_NCDESTROY)
        chain.windowGone = true;
    chain.frames.push_back(chain.entries.end());
    struct Frame {
        HWND wnd;
        Chain& chain;
        ~Frame()
        {
            chain.frames.pop_back();
            Prune(wnd);
        }
    } frame{wnd, chain};
    return CallFrom(wnd, chain, chain.entries.begin(), msg, wParam, lParam);
}

} // namespace

BOOL SetWindowSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData)
{
    if (!proc || !IsWindow(wnd))
        return false;
    auto [it, isNew] = Chains().try_emplace(wnd);
    Chain& chain = it->second;
    if (isNew) {
        chain.original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWLP_WNDPROC));
        SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProc));
    }
    for (Entry& e : chain.entries)
        if (!e.removed && e.proc == proc && e.id == id) {
            e.refData = refData;
            return true;
        }
    chain.entries.push_front(Entry{proc, id, refData});
    return true;
}

BOOL RemoveWindowSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id)
{
    auto it = Chains().find(wnd);
    if (it == Chains().end())
        return false;
    for (Entry& e : it->second.entries)
        if (!e.removed && e.proc == proc && e.id == id) {
            e.removed = true;
            Prune(wnd);
            return true;
        }
    return false;
}

LRESULT DefSubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = Chains().find(wnd);
    if (it == Chains().end() || it->second.frames.empty())
        return DefWindowProc(wnd, msg, wParam, lParam);
    Chain& chain = it->second;
    const auto current = chain.frames.back();
    if (current == chain.entries.end())
        return DefWindowProc(wnd, msg, wParam, lParam);
    return CallFrom(wnd, chain, std::next(current), msg, wParam, lParam);
}
