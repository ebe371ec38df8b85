/*
 * Fills an adapter with a script unit of two record types, the routines that build them, corner
 * properties, a message box and a table of constants. RegisterWindowsAdapter is the entry point;
 * it hands over pointers to the small functions above it, which run when a script calls the
 * member. Points and rectangles come back as new record values, while the corner setters write
 * into the record the script holds. The message box takes another path: it is registered as a
 * library routine, and the script function is then bound to it by library and routine name.
 */
#include "interp/units/Windows.h"

#include "interp/NativeLibraries.h"
#include "interp/units/UnitSupport.h"
#include "platform/core/Strings.h"
#include "platform/ui/WinApi.h"

#include <cstddef>

using namespace pasunit;

namespace {

void Point(Variant& v, TPasInterpreterArgs& a) { v = PointValue(TPoint{IntArg(a, 0), IntArg(a, 1)}); }
void Rect(Variant& v, TPasInterpreterArgs& a)
{
    // The leading :: picks the platform's function; without it the name would mean the script
    // wrapper being defined here.
    v = RectValue(::Rect(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3)));
}
// Right and Bottom are 32-bit sums, which wrap as the script's integers do.
void Bounds(Variant& v, TPasInterpreterArgs& a)
{
    v = RectValue(::Bounds(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3)));
}

// The rectangle the member is applied to, shared with the script's value.
TRect& TargetRect(const TPasInterpreterArgs& a) { return *static_cast<TRect*>(ObjectToRecord(a.Obj)); }

// A corner of the rectangle (TopLeft, BottomRight) as a point, read and written.
template <Integer TRect::*X, Integer TRect::*Y>
void GetCorner(Variant& v, TPasInterpreterArgs& a)
{
    // X and Y are members chosen at compile time, so one template serves both corners. The point
    // is a copy: changing it in the script leaves the rectangle alone until it is assigned back.
    const TRect& r = TargetRect(a);
    v = PointValue(TPoint{r.*X, r.*Y});
}
template <Integer TRect::*X, Integer TRect::*Y>
void SetCorner(const Variant& v, TPasInterpreterArgs& a)
{
    // Converted before the rectangle is touched, so a value that is no TPoint raises its error and
    // leaves both fields as they were.
    const TPoint p = PointOf(v);
    TRect& r = TargetRect(a);
    r.*X = p.X;
    r.*Y = p.Y;
}

// user32's MessageBoxA: window, text, caption and type as the library call passes them.
intptr_t MessageBoxA(const intptr_t* args, Integer)
{
    // The library call passes every argument as a pointer-sized integer. The window is a 32-bit
    // number, so only its low half is kept and widened with zeros, as ScriptToWindow does.
    const HWND owner = reinterpret_cast<HWND>(uintptr_t(Cardinal(args[0])));
    // Arguments 1 and 2 carry the addresses of zero-terminated texts, which must stay alive until
    // the box closes.
    return ::MessageBox(owner, reinterpret_cast<const char*>(args[1]), reinterpret_cast<const char*>(args[2]),
                        UINT(args[3]));
}

struct NamedValue {
    const char* name;
    Cardinal value;
};

// Several names may share a value, such as MB_ICONHAND, MB_ICONERROR and MB_ICONSTOP with 16, so
// entries can be told apart by name only. The masks cover whole groups of bits: MB_ICONMASK is
// 240, which takes in the icon values 16 to 64.
constexpr NamedValue kConstants[] = {
    {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_ABORTRETRYIGNORE", 2}, {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4}, {"MB_RETRYCANCEL", 5}, {"MB_ICONHAND", 16}, {"MB_ICONQUESTION", 32},
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONASTERISK", 64}, {"MB_USERICON", 128}, {"MB_ICONWARNING", 48},
    {"MB_ICONERROR", 16}, {"MB_ICONINFORMATION", 64}, {"MB_ICONSTOP", 16}, {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256}, {"MB_DEFBUTTON3", 512}, {"MB_DEFBUTTON4", 768}, {"MB_APPLMODAL", 0},
    {"MB_SYSTEMMODAL", 4096}, {"MB_TASKMODAL", 8192}, {"MB_HELP", 16384}, {"MB_NOFOCUS", 32768},
    {"MB_SETFOREGROUND", 65536}, {"MB_DEFAULT_DESKTOP_ONLY", 131072}, {"MB_TOPMOST", 262144},
    {"MB_RIGHT", 524288}, {"MB_RTLREADING", 1048576}, {"MB_SERVICE_NOTIFICATION", 2097152},
    {"MB_SERVICE_NOTIFICATION_NT3X", 262144}, {"MB_TYPEMASK", 15}, {"MB_ICONMASK", 240},
    {"MB_DEFMASK", 3840}, {"MB_MODEMASK", 12288}, {"MB_MISCMASK", 49152},
    {"VK_LBUTTON", 1}, {"VK_RBUTTON", 2}, {"VK_CANCEL", 3}, {"VK_MBUTTON", 4}, {"VK_BACK", 8},
    {"VK_TAB", 9}, {"VK_CLEAR", 12}, {"VK_RETURN", 13}, {"VK_SHIFT", 16}, {"VK_CONTROL", 17},
    {"VK_MENU", 18}, {"VK_PAUSE", 19}, {"VK_CAPITAL", 20}, {"VK_KANA", 21}, {"VK_HANGUL", 21},
    {"VK_JUNJA", 23}, {"VK_FINAL", 24}, {"VK_HANJA", 25}, {"VK_KANJI", 25}, {"VK_CONVERT", 28},
    {"VK_NONCONVERT", 29}, {"VK_ACCEPT", 30}, {"VK_MODECHANGE", 31}, {"VK_ESCAPE", 27},
    {"VK_SPACE", 32}, {"VK_PRIOR", 33}, {"VK_NEXT", 34}, {"VK_END", 35}, {"VK_HOME", 36},
    {"VK_LEFT", 37}, {"VK_UP", 38}, {"VK_RIGHT", 39}, {"VK_DOWN", 40}, {"VK_SELECT", 41},
    {"VK_PRINT", 42}, {"VK_EXECUTE", 43}, {"VK_SNAPSHOT", 44}, {"VK_INSERT", 45}, {"VK_DELETE", 46},
    {"VK_HELP", 47}, {"VK_LWIN", 91}, {"VK_RWIN", 92}, {"VK_APPS", 93}, {"VK_NUMPAD0", 96},
    {"VK_NUMPAD1", 97}, {"VK_NUMPAD2", 98}, {"VK_NUMPAD3", 99}, {"VK_NUMPAD4", 100},
    {"VK_NUMPAD5", 101}, {"VK_NUMPAD6", 102}, {"VK_NUMPAD7", 103}, {"VK_NUMPAD8", 104},
    {"VK_NUMPAD9", 105}, {"VK_MULTIPLY", 106}, {"VK_ADD", 107}, {"VK_SEPARATOR", 108},
    {"VK_SUBTRACT", 109}, {"VK_DECIMAL", 110}, {"VK_DIVIDE", 111}, {"VK_F1", 112}, {"VK_F2", 113},
    {"VK_F3", 114}, {"VK_F4", 115}, {"VK_F5", 116}, {"VK_F6", 117}, {"VK_F7", 118}, {"VK_F8", 119},
    {"VK_F9", 120}, {"VK_F10", 121}, {"VK_F11", 122}, {"VK_F12", 123}, {"VK_F13", 124},
    {"VK_F14", 125}, {"VK_F15", 126}, {"VK_F16", 127}, {"VK_F17", 128}, {"VK_F18", 129},
    {"VK_F19", 130}, {"VK_F20", 131}, {"VK_F21", 132}, {"VK_F22", 133}, {"VK_F23", 134},
    {"VK_F24", 135}, {"VK_NUMLOCK", 144}, {"VK_SCROLL", 145}, {"VK_LSHIFT", 160},
    {"VK_RSHIFT", 161}, {"VK_LCONTROL", 162}, {"VK_RCONTROL", 163}, {"VK_LMENU", 164},
    {"VK_RMENU", 165}, {"VK_PROCESSKEY", 229}, {"VK_ATTN", 246}, {"VK_CRSEL", 247},
    {"VK_EXSEL", 248}, {"VK_EREOF", 249}, {"VK_PLAY", 250}, {"VK_ZOOM", 251}, {"VK_NONAME", 252},
    {"VK_PA1", 253}, {"VK_OEM_CLEAR", 254},
};

// An unsigned value of the narrowest of 8, 16 and 32 bits that holds it.
Variant Narrowest(Cardinal value)
{
    // The width decides which type the script sees: VK_RETURN (13) becomes a Byte, MB_DEFBUTTON2
    // (256) a Word and MB_SETFOREGROUND (65536) a Cardinal.
    if (value < 256)
        return Byte(value);
    if (value < 65536)
        return Word(value);
    return value;
}

} // namespace

void RegisterWindowsAdapter(TPasInterpreterAdapter& Adapter)
{
    // The type code for records is asked for at run time and then used as the result type of
    // everything here that gives back a point or rectangle.
    const Word record = PasRecordVarType();
    Adapter.AddNativeUnit("Windows");
    // Size and offsets come from the native struct, so script fields land on the same memory that
    // PointOf and TargetRect read. A field added to the struct has to be listed here before
    // scripts can see it.
    Adapter.AddRecord("Windows", "TPoint", Integer(sizeof(TPoint)),
                      {{"X", Integer(offsetof(TPoint, X)), varInteger, nullptr},
                       {"Y", Integer(offsetof(TPoint, Y)), varInteger, nullptr}},
                      nullptr, nullptr, nullptr);
    Adapter.AddFunction("Windows", "Point", &Point, 2, {varInteger, varInteger}, record);
    Adapter.AddRecord("Windows", "TRect", Integer(sizeof(TRect)),
                      {{"Left", Integer(offsetof(TRect, Left)), varInteger, nullptr},
                       {"Top", Integer(offsetof(TRect, Top)), varInteger, nullptr},
                       {"Right", Integer(offsetof(TRect, Right)), varInteger, nullptr},
                       {"Bottom", Integer(offsetof(TRect, Bottom)), varInteger, nullptr}},
                      nullptr, nullptr, nullptr);
    const std::vector<Word> four(4, varInteger);
    Adapter.AddFunction("Windows", "Rect", &Rect, 4, four, record);
    Adapter.AddFunction("Windows", "Bounds", &Bounds, 4, four, record);
    // The getter and setter of a corner must name the same two members, or reading back would not
    // give the point that was written.
    Adapter.AddRecordGet("Windows", "TRect", "TopLeft", &GetCorner<&TRect::Left, &TRect::Top>, 0, {0}, record);
    Adapter.AddRecordSet("Windows", "TRect", "TopLeft", &SetCorner<&TRect::Left, &TRect::Top>, 0, {0});
    Adapter.AddRecordGet("Windows", "TRect", "BottomRight", &GetCorner<&TRect::Right, &TRect::Bottom>, 0, {0},
                         record);
    Adapter.AddRecordSet("Windows", "TRect", "BottomRight", &SetCorner<&TRect::Right, &TRect::Bottom>, 0, {0});
    // Registers the native function under a library and routine name. The script function added
    // next refers to it by exactly these two names, and the parameter types are written out in
    // both places, so they have to be changed together.
    RegisterDllRoutine("user32.dll", "MessageBoxA", &MessageBoxA, {varInteger, varString, varString, varInteger},
                       varInteger);
    Adapter.AddDllFunction("Windows", "MessageBox", 0, "user32.dll", "MessageBoxA", -1, 4,
                           {varInteger, varString, varString, varInteger}, varInteger);
    for (const NamedValue& c : kConstants)
        Adapter.AddConst("Windows", c.name, Narrowest(c.value));
}
