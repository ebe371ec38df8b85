/*
 * Keeps keys and typed values in one text file per root key and offers them through registry and
 * ini-file interfaces. No tree is kept between calls: a read loads the whole file into a RegStore,
 * looks up one path and drops it. Changes go through Modify, which locks, loads, applies and saves
 * in that order, so that processes changing the same root take turns. TRegistry holds the root,
 * the current path and the access flags and turns key names into full paths; TRegIniFile maps
 * sections to subkeys and idents to values, and TRegistryIniFile forwards to it.
 */
#include "platform/core/Registry.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

// The store file of a root holds one block per key, readable and editable by hand:
//     [Software\Vellumor\Connections]
//     "Main"="Provider=SQLite;Data Source=till.db"
//     "Count"=dword:0000000c
//     "Blob"=hex:01,ab,00
//     "Path"=expand:"%HOME%\\data"
//     @="the key's default value"
// Strings escape '\' and '"' with a backslash, and control bytes as \r, \n, \t or \xHH.
// The file is code page 936 text like every other text file of the system.

namespace {

struct RegValue {
    String name;
    TRegDataType type = rdUnknown;
    String data;   // strings as their bytes, integers as 4 bytes little-endian
};

struct RegKey {
    String name;
    std::vector<RegValue> values;
    // Subkeys sit behind pointers, so a RegKey* stays good while siblings are added; a RegValue*
    // may not survive an addition to values.
    std::vector<std::unique_ptr<RegKey>> keys;

    // Names compare without case, so "Main" and "MAIN" are one key; the stored spelling is the one
    // it was created with.
    RegKey* Child(const String& childName) const
    {
        for (const auto& k : keys)
            if (SameText(k->name, childName))
                return k.get();
        return nullptr;
    }
    RegValue* Value(const String& valueName)
    {
        for (RegValue& v : values)
            if (SameText(v.name, valueName))
                return &v;
        return nullptr;
    }
};

std::vector<String> SplitPath(const String& path)
{
    // The second byte of a double-byte character may be 0x5C: only a '\\' that starts a
    // character separates.
    std::vector<String> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size();) {
        if (i == path.size() || path[i] == '\\') {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = ++i;
        } else {
            i += IsDBCSLeadByte(static_cast<Byte>(path[i])) && i + 1 < path.size() ? 2 : 1;
        }
    }
    return parts;
}

String JoinPath(const std::vector<String>& parts)
{
    String out;
    for (const String& p : parts)
        out += (out.empty() ? "" : "\\") + p;
    return out;
}

// nullptr marks a root that has no store; RegStore then stays without a file name and Valid() is
// false.
const char* RootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    default: return nullptr;
    }
}

// The folder of the store files, as a native (UTF-8) path.
std::string StoreFolder()
{
    // The first variable that is set and not empty wins; without any of them the folder is
    // /tmp/.config/talo.
    if (const char* dir = std::getenv("TALO_REGISTRY_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/talo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/talo";
}

// ---- text form

String Quote(const String& s)
{
    // Works byte by byte, so a 0x5C that is the second half of a double-byte character is doubled
    // too; Unquote undoes that the same way. Line feeds must be escaped because Load cuts the text
    // at each of them.
    static const char hex[] = "0123456789abcdef";
    String out = "\"";
    for (char c : s) {
        Byte b = static_cast<Byte>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at line[at]; at moves past the closing quote.
bool Unquote(const String& line, size_t& at, String& out)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    // From here on a false result means that no closing quote was found; out then holds what was
    // read so far.
    out.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\' || at + 1 >= line.size()) {
            out += c;
            continue;
        }
        char e = line[++at];
        if (e == 'r')
            out += '\r';
        else if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && at + 2 < line.size() && HexDigit(line[at + 1]) >= 0 && HexDigit(line[at + 2]) >= 0) {
            // Two hex digits make one byte: \x1b gives 1 * 16 + 11 = 27. An \x without two digits
            // falls to the last branch and yields a plain x.
            out += static_cast<char>(HexDigit(line[at + 1]) * 16 + HexDigit(line[at + 2]));
            at += 2;
        } else
            out += e;
    }
    return false;
}

// Splits a line into name, type and data; line must not be empty, which Load makes sure of. Text
// after the closing quote of a string value is ignored. On false, value may be half filled, so the
// caller must drop it.
bool ParseValue(const String& line, RegValue& value)
{
    size_t at = 0;
    if (line[0] == '@') {
        value.name.clear();
        at = 1;
    } else if (!Unquote(line, at, value.name)) {
        return false;
    }
    if (at >= line.size() || line[at] != '=')
        return false;
    String rest = line.substr(at + 1);
    size_t pos = 0;
    if (!rest.empty() && rest[0] == '"') {
        value.type = rdString;
        return Unquote(rest, pos, value.data);
    }
    if (rest.compare(0, 7, "expand:") == 0) {
        value.type = rdExpandString;
        pos = 7;
        return Unquote(rest, pos, value.data);
    }
    if (rest.compare(0, 6, "dword:") == 0) {
        char* end = nullptr;
        unsigned long n = std::strtoul(rest.c_str() + 6, &end, 16);
        if (end == rest.c_str() + 6)
            return false;
        value.type = rdInteger;
        value.data.clear();
        // Low byte first: dword:0000000c becomes 0C 00 00 00, the form IntegerData and DataInteger
        // use.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        return true;
    }
    if (rest.compare(0, 4, "hex:") == 0) {
        value.type = rdBinary;
        value.data.clear();
        // Steps over two digits and one separator at a time, without looking at the separator.
        // hex:01,ab,00 is read at 4, 7 and 10 and gives three bytes; a bare hex: gives empty data.
        for (size_t i = 4; i + 1 < rest.size(); i += 3) {
            int hi = HexDigit(rest[i]), lo = HexDigit(rest[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            value.data.push_back(static_cast<char>(hi * 16 + lo));
        }
        return true;
    }
    return false;
}

String FormatValue(const RegValue& v)
{
    static const char hex[] = "0123456789abcdef";
    String out = v.name.empty() ? String("@") : Quote(v.name);
    out += '=';
    switch (v.type) {
    case rdString:
        return out + Quote(v.data);
    case rdExpandString:
        return out + "expand:" + Quote(v.data);
    case rdInteger: {
        Cardinal n = 0;
        for (size_t i = 0; i < 4 && i < v.data.size(); ++i)
            n |= static_cast<Cardinal>(static_cast<Byte>(v.data[i])) << (8 * i);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        return out + buf;
    }
    default:
        // A type without a case of its own, such as rdUnknown, is written as bytes and reads back
        // as rdBinary.
        out += "hex:";
        for (size_t i = 0; i < v.data.size(); ++i) {
            Byte b = static_cast<Byte>(v.data[i]);
            if (i)
                out += ',';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    }
}

// ---- one root's store file

class RegStore {
public:
    explicit RegStore(HKEY root)
    {
        if (const char* name = RootName(root)) {
            folder_ = StoreFolder();
            fileName_ = plat::FromNativePath(folder_ + "/" + name + ".reg");
            lockName_ = folder_ + "/" + name + ".lock";
        }
    }
    ~RegStore()
    {
        if (lockFd_ >= 0)
            ::close(lockFd_);   // releases the lock
    }
    RegStore(const RegStore&) = delete;
    RegStore& operator=(const RegStore&) = delete;

    bool Valid() const { return !fileName_.empty(); }

    // Takes the lock that serialises read-modify-write between processes.
    bool Lock()
    {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        // The lock sits on a file of its own, not on the store that Save replaces. O_CLOEXEC keeps
        // a program started meanwhile from inheriting the descriptor and with it the lock.
        lockFd_ = ::open(lockName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lockFd_ < 0)
            return false;
        // flock waits for the present holder; a signal may interrupt the wait, which is then
        // started again.
        while (::flock(lockFd_, LOCK_EX) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }

    // Reads the store; a missing file is an empty store. False when the file is there
    // but cannot be read (saving over it would lose every key it holds).
    bool Load()
    {
        top_ = RegKey{};
        String text;
        if (!Valid())
            return true;
        if (!plat::ReadWholeFile(fileName_, text))
            return errno == ENOENT;
        // The block being filled. Value lines before the first block, lines that do not parse and
        // comments are not kept in the tree, so the next Save leaves them out.
        RegKey* key = nullptr;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == String::npos)
                end = text.size();
            String line = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == ';')
                continue;
            if (line[0] == '[') {
                size_t close = line.rfind(']');
                // rfind lets a key name contain ']'. For [A\B] close is 4 and the path is the 3
                // characters between. A repeated block adds to the key already there.
                key = Find(line.substr(1, close == String::npos ? String::npos : close - 1), true);
                continue;
            }
            RegValue v;
            if (key && ParseValue(line, v)) {
                if (RegValue* old = key->Value(v.name))
                    *old = v;
                else
                    key->values.push_back(v);
            }
        }
        return true;
    }

    bool Save() const
    {
        String text = String("; registry store: ") + RootNameOfFile() + "\r\n";
        Write(top_, String(), text);
        return plat::ReplaceFile(fileName_, text);
    }

    // The key at path; nullptr when it is missing and create is false.
    RegKey* Find(const String& path, bool create)
    {
        // An empty path has no parts and gives the top key. With create, every missing key along
        // the way is made, not just the last.
        RegKey* key = &top_;
        for (const String& part : SplitPath(path)) {
            RegKey* child = key->Child(part);
            if (!child) {
                if (!create)
                    return nullptr;
                key->keys.push_back(std::make_unique<RegKey>());
                child = key->keys.back().get();
                child->name = part;
            }
            key = child;
        }
        return key;
    }

    // Removes the key at path with everything below it.
    bool Remove(const String& path)
    {
        std::vector<String> parts = SplitPath(path);
        // No parts means the top key, which cannot be removed.
        if (parts.empty())
            return false;
        String last = parts.back();
        parts.pop_back();
        RegKey* parent = Find(JoinPath(parts), false);
        if (!parent)
            return false;
        for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
            if (SameText((*it)->name, last)) {
                parent->keys.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    String RootNameOfFile() const
    {
        size_t slash = fileName_.rfind('/');
        // Drops the folder and ".reg": the 5 is the slash plus those 4 characters.
        // /r/HKEY_USERS.reg is 17 long with its last slash at 2, so 10 characters remain.
        return fileName_.substr(slash + 1, fileName_.size() - slash - 5);
    }

    static void Write(const RegKey& key, const String& path, String& text)
    {
        // The top has no block of its own unless it holds values.
        if (!path.empty() || !key.values.empty()) {
            // Keys without values get a block too, or they could be gone at the next Load. Values
            // of the top are written under [], whose empty path leads Find back to the top.
            text += "\r\n[" + path + "]\r\n";
            for (const RegValue& v : key.values)
                text += FormatValue(v) + "\r\n";
        }
        for (const auto& k : key.keys)
            Write(*k, path.empty() ? k->name : path + "\\" + k->name, text);
    }

    std::string folder_;
    String fileName_;
    std::string lockName_;
    int lockFd_ = -1;
    RegKey top_;
};

// Runs change on the freshly read store under the lock and saves the result when
// change returns true. False when the store could not be locked or written.
template <class Change>
bool Modify(HKEY root, Change change)
{
    RegStore store(root);
    // The lock must come before Load, or a change saved by another process in between would be
    // overwritten. It is held until store is destroyed, after Save.
    if (!store.Valid() || !store.Lock() || !store.Load())
        return false;
    // Nothing is written when change declines; the caller sees the same false as for a failed lock
    // or save.
    if (!change(store))
        return false;
    return store.Save();
}

bool ReadValueAt(HKEY root, const String& path, const String& name, TRegDataType& type, String& data)
{
    RegStore store(root);
    // The result is not needed: an unknown root or an unreadable file leaves the tree empty, so
    // the value counts as missing, and type and data stay as they were.
    store.Load();
    RegKey* key = store.Find(path, false);
    RegValue* v = key ? key->Value(name) : nullptr;
    if (!v)
        return false;
    type = v->type;
    data = v->data;
    return true;
}

void PutValueAt(HKEY root, const String& path, const String& name, TRegDataType type, const String& data)
{
    // Creates the missing keys of path as well. An existing value keeps its place and the spelling
    // of its name; only type and data change.
    bool ok = Modify(root, [&](RegStore& store) {
        RegKey* key = store.Find(path, true);
        if (RegValue* v = key->Value(name)) {
            v->type = type;
            v->data = data;
        } else {
            key->values.push_back(RegValue{name, type, data});
        }
        return true;
    });
    if (!ok)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void GetSubKeyNames(HKEY root, const String& path, TStrings& strings)
{
    strings.Clear();
    RegStore store(root);
    store.Load();
    RegKey* key = store.Find(path, false);
    if (!key)
        return;
    // Only the direct subkeys, sorted without case; GetValueNamesAt, by contrast, keeps the order
    // of the file.
    std::vector<String> names;
    for (const auto& k : key->keys)
        names.push_back(k->name);
    std::sort(names.begin(), names.end(),
              [](const String& a, const String& b) { return CompareText(a, b) < 0; });
    for (const String& n : names)
        strings.Add(n);
}

void GetValueNamesAt(HKEY root, const String& path, TStrings& strings)
{
    strings.Clear();
    RegStore store(root);
    store.Load();
    if (RegKey* key = store.Find(path, false))
        for (const RegValue& v : key->values)
            strings.Add(v.name);
}

bool DeleteValueAt(HKEY root, const String& path, const String& name)
{
    return Modify(root, [&](RegStore& store) {
        RegKey* key = store.Find(path, false);
        if (!key)
            return false;
        auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](const RegValue& v) { return SameText(v.name, name); });
        if (it == key->values.end())
            return false;
        key->values.erase(it);
        return true;
    });
}

// Four bytes, low byte first; the shifts work on the unsigned form, so negative values keep their
// bits. 258 gives 02 01 00 00 and -1 gives FF FF FF FF.
String IntegerData(Integer value)
{
    String data;
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<char>((static_cast<Cardinal>(value) >> (8 * i)) & 0xFF));
    return data;
}

Integer DataInteger(const String& data)
{
    Cardinal n = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        n |= static_cast<Cardinal>(static_cast<Byte>(data[i])) << (8 * i);
    return static_cast<Integer>(n);
}

[[noreturn]] void InvalidType(const String& name)
{
    throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void GetFailed(const String& name)
{
    throw ERegistryException("Failed to get data for '" + name + "'");
}

}  // namespace

// ---------------------------------------------------------------------------- TRegistry

void TRegistry::SetRootKey(HKEY root)
{
    if (root == rootKey_)
        return;
    // The current path belongs to the old root, so it must not be kept for the new one. Setting
    // the same root again returns above and leaves the key open.
    CloseKey();
    rootKey_ = root;
}

// A leading backslash starts from the root, anything else from the open key. With Software\App
// open, Fonts becomes Software\App\Fonts and \Fonts becomes Fonts. The result has no leading,
// trailing or doubled separators.
String TRegistry::Resolve(const String& key) const
{
    if (!key.empty() && key[0] == '\\')
        return JoinPath(SplitPath(key));
    if (keyOpen_ && !currentPath_.empty())
        return JoinPath(SplitPath(currentPath_ + "\\" + key));
    return JoinPath(SplitPath(key));
}

// A relative key is resolved against the key open now. On false that key stays open unchanged.
bool TRegistry::OpenKey(const String& key, bool canCreate)
{
    String path = Resolve(key);
    if (!RootName(rootKey_))
        return false;
    if (!KeyExists(key)) {
        if (!canCreate || !(access_ & KEY_CREATE_SUB_KEY))
            return false;
        if (!Modify(rootKey_, [&](RegStore& store) { return store.Find(path, true) != nullptr; }))
            return false;
    }
    currentPath_ = path;
    keyOpen_ = true;
    readOnly_ = !(access_ & KEY_SET_VALUE);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const String& key)
{
    if (!KeyExists(key))
        return false;
    // Resolve reads currentPath_, so it gives the path KeyExists checked only because nothing has
    // been changed yet.
    currentPath_ = Resolve(key);
    keyOpen_ = true;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    currentPath_.clear();
    keyOpen_ = false;
    readOnly_ = false;
}

// Makes the key without opening it; one that exists already counts as success. Failure raises
// instead of returning false.
bool TRegistry::CreateKey(const String& key)
{
    String path = Resolve(key);
    bool ok = !readOnly_ && (access_ & KEY_CREATE_SUB_KEY) &&
              Modify(rootKey_, [&](RegStore& store) { return store.Find(path, true) != nullptr; });
    if (!ok)
        throw ERegistryException("Failed to create key " + key);
    return true;
}

bool TRegistry::DeleteKey(const String& key)
{
    String path = Resolve(key);
    if (readOnly_)
        return false;
    // Takes everything below the key along. currentPath_ is not touched even when it points there,
    // and a later write through it creates the key again.
    return Modify(rootKey_, [&](RegStore& store) { return store.Remove(path); });
}

bool TRegistry::KeyExists(const String& key)
{
    RegStore store(rootKey_);
    if (!store.Valid())
        return false;
    store.Load();
    return store.Find(Resolve(key), false) != nullptr;
}

bool TRegistry::HasSubKeys()
{
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& info)
{
    info = TRegKeyInfo{};
    RegStore store(rootKey_);
    store.Load();
    RegKey* key = store.Find(ValuePath(), false);
    if (!key)
        return false;
    info.NumSubKeys = static_cast<Integer>(key->keys.size());
    for (const auto& k : key->keys)
        info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, static_cast<Integer>(k->name.size()));
    info.NumValues = static_cast<Integer>(key->values.size());
    for (const RegValue& v : key->values) {
        info.MaxValueLen = std::max(info.MaxValueLen, static_cast<Integer>(v.name.size()));
        info.MaxDataLen = std::max(info.MaxDataLen, static_cast<Integer>(v.data.size()) + 1);
    }
    return true;
}

void TRegistry::GetKeyNames(TStrings& strings)
{
    GetSubKeyNames(rootKey_, ValuePath(), strings);
}

bool TRegistry::ValueExists(const String& name)
{
    TRegDataType type;
    String data;
    return GetValue(name, type, data);
}

bool TRegistry::DeleteValue(const String& name)
{
    return !readOnly_ && DeleteValueAt(rootKey_, ValuePath(), name);
}

void TRegistry::GetValueNames(TStrings& strings)
{
    GetValueNamesAt(rootKey_, ValuePath(), strings);
}

bool TRegistry::GetValue(const String& name, TRegDataType& type, String& data)
{
    return ReadValueAt(rootKey_, ValuePath(), name, type, data);
}

void TRegistry::PutValue(const String& name, TRegDataType type, const String& data)
{
    // Both tests are needed: OpenKeyReadOnly sets readOnly_ whatever the access, and with no key
    // open readOnly_ may be false even when the access forbids writing.
    if (readOnly_ || !(access_ & KEY_SET_VALUE))
        throw ERegistryException("Failed to set data for '" + name + "'");
    PutValueAt(rootKey_, ValuePath(), name, type, data);
}

Integer TRegistry::GetDataSize(const String& name)
{
    TRegDataType type;
    String data;
    if (!GetValue(name, type, data))
        return -1;
    // Text counts one more for a terminating zero: "abc" gives 4, while an integer gives 4 for its
    // bytes alone. The -1 above means no such value.
    bool text = type == rdString || type == rdExpandString;
    return static_cast<Integer>(data.size()) + (text ? 1 : 0);
}

TRegDataType TRegistry::GetDataType(const String& name)
{
    TRegDataType type;
    String data;
    return GetValue(name, type, data) ? type : rdUnknown;
}

// A missing value reads as an empty string; only a wrong type raises. Expand strings come back
// unexpanded.
String TRegistry::ReadString(const String& name)
{
    TRegDataType type;
    String data;
    if (!GetValue(name, type, data))
        return String();
    if (type != rdString && type != rdExpandString)
        InvalidType(name);
    return data;
}

void TRegistry::WriteString(const String& name, const String& value)
{
    PutValue(name, rdString, value);
}

void TRegistry::WriteExpandString(const String& name, const String& value)
{
    PutValue(name, rdExpandString, value);
}

// Unlike ReadString, raises for a missing value too, since no number could stand for absence.
Integer TRegistry::ReadInteger(const String& name)
{
    TRegDataType type;
    String data;
    if (!GetValue(name, type, data))
        GetFailed(name);
    if (type != rdInteger)
        InvalidType(name);
    return DataInteger(data);
}

void TRegistry::WriteInteger(const String& name, Integer value)
{
    PutValue(name, rdInteger, IntegerData(value));
}

bool TRegistry::ReadBool(const String& name)
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const String& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

Double TRegistry::ReadFloat(const String& name)
{
    TRegDataType type;
    String data;
    if (!GetValue(name, type, data))
        GetFailed(name);
    // The size must match exactly, as memcpy below takes sizeof(Double) bytes from the data
    // whatever its length.
    if (type != rdBinary || data.size() != sizeof(Double))
        InvalidType(name);
    Double v;
    std::memcpy(&v, data.data(), sizeof v);
    return v;
}

void TRegistry::WriteFloat(const String& name, Double value)
{
    // The raw bytes of the Double in the machine's own order, stored as rdBinary, which is the
    // type ReadFloat insists on.
    PutValue(name, rdBinary, String(reinterpret_cast<const char*>(&value), sizeof value));
}

TDateTime TRegistry::ReadDateTime(const String& name)
{
    return ReadFloat(name);
}

void TRegistry::WriteDateTime(const String& name, TDateTime value)
{
    WriteFloat(name, value);
}

Integer TRegistry::ReadBinaryData(const String& name, void* buffer, Integer bufSize)
{
    TRegDataType type;
    String data;
    if (!GetValue(name, type, data))
        return 0;
    // Data larger than the buffer raises before a byte is copied. A result of 0 stands for a
    // missing value as well as for empty data.
    if ((type != rdBinary && type != rdUnknown) || static_cast<Integer>(data.size()) > bufSize)
        InvalidType(name);
    std::memcpy(buffer, data.data(), data.size());
    return static_cast<Integer>(data.size());
}

void TRegistry::WriteBinaryData(const String& name, const void* buffer, Integer bufSize)
{
    PutValue(name, rdBinary, String(static_cast<const char*>(buffer), static_cast<size_t>(std::max(bufSize, 0))));
}

// -------------------------------------------------------------------------- TRegIniFile

TRegIniFile::TRegIniFile(const String& fileName, Cardinal access)
    : TRegistry(access), fileName_(fileName)
{
    // The root has to be set first, because changing it closes the open key.
    SetRootKey(HKEY_CURRENT_USER);
    OpenKey(fileName, true);
}

String TRegIniFile::SectionPath(const String& section) const
{
    // A section is a subkey, and one holding backslashes reaches deeper keys. Section Grid below
    // Software\App gives Software\App\Grid.
    return JoinPath(SplitPath(ValuePath() + "\\" + section));
}

String TRegIniFile::ReadString(const String& section, const String& ident, const String& def)
{
    TRegDataType type;
    String data;
    if (!ReadValueAt(GetRootKey(), SectionPath(section), ident, type, data))
        return def;
    if (type == rdString || type == rdExpandString)
        return data;
    // A wrong type does not raise here: an integer turns into decimal text and binary data gives
    // def.
    if (type == rdInteger)
        return IntToStr(DataInteger(data));
    return def;
}

void TRegIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    if (!(GetAccess() & KEY_SET_VALUE))
        throw ERegistryException("Failed to set data for '" + ident + "'");
    PutValueAt(GetRootKey(), SectionPath(section), ident, rdString, value);
}

Integer TRegIniFile::ReadInteger(const String& section, const String& ident, Integer def)
{
    TRegDataType type;
    String data;
    if (!ReadValueAt(GetRootKey(), SectionPath(section), ident, type, data))
        return def;
    if (type == rdInteger)
        return DataInteger(data);
    // Needed because WriteInteger below stores text; text that is no number gives def.
    if (type == rdString || type == rdExpandString)
        return StrToIntDef(data, def);
    return def;
}

void TRegIniFile::WriteInteger(const String& section, const String& ident, Integer value)
{
    // Stored as text: 12 becomes "12" under rdString, which the ReadInteger of TRegistry would
    // refuse as a wrong type.
    WriteString(section, ident, IntToStr(value));
}

bool TRegIniFile::ReadBool(const String& section, const String& ident, bool def)
{
    // def travels as 1 or 0 so that it comes back unchanged when the value is missing or no
    // number. Any number but 0 is true.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& section, const String& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

void TRegIniFile::ReadSection(const String& section, TStrings& strings)
{
    GetValueNamesAt(GetRootKey(), SectionPath(section), strings);
}

void TRegIniFile::ReadSections(TStrings& strings)
{
    GetSubKeyNames(GetRootKey(), ValuePath(), strings);
}

void TRegIniFile::ReadSectionValues(const String& section, TStrings& strings)
{
    // The names go to a list of their own first, as each value is then looked up by name. Every
    // lookup loads the store again, so a section of n values costs n + 1 loads.
    TStringList names;
    ReadSection(section, names);
    strings.Clear();
    for (Integer i = 0; i < names.Count(); ++i)
        strings.Add(names[i] + "=" + ReadString(section, names[i], String()));
}

void TRegIniFile::EraseSection(const String& section)
{
    String path = SectionPath(section);
    Modify(GetRootKey(), [&](RegStore& store) { return store.Remove(path); });
}

// Deletes one value, not a key: ident is a value name inside the section's key.
void TRegIniFile::DeleteKey(const String& section, const String& ident)
{
    DeleteValueAt(GetRootKey(), SectionPath(section), ident);
}

// --------------------------------------------------------------------- TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& fileName, Cardinal access)
    : TCustomIniFile(fileName), reg_(std::make_unique<TRegIniFile>(fileName, access))
{
}

TRegistryIniFile::~TRegistryIniFile() = default;

String TRegistryIniFile::ReadString(const String& section, const String& ident, const String& def)
{
    // The calls here hand over to reg_, whose section methods do the conversions between text and
    // integers.
    return reg_->ReadString(section, ident, def);
}

void TRegistryIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    reg_->WriteString(section, ident, value);
}

Integer TRegistryIniFile::ReadInteger(const String& section, const String& ident, Integer def)
{
    return reg_->ReadInteger(section, ident, def);
}

void TRegistryIniFile::WriteInteger(const String& section, const String& ident, Integer value)
{
    reg_->WriteInteger(section, ident, value);
}

bool TRegistryIniFile::ReadBool(const String& section, const String& ident, bool def)
{
    return reg_->ReadBool(section, ident, def);
}

void TRegistryIniFile::WriteBool(const String& section, const String& ident, bool value)
{
    reg_->WriteBool(section, ident, value);
}

bool TRegistryIniFile::ValueExists(const String& section, const String& ident)
{
    TRegDataType type;
    String data;
    // Starts from the current path of reg_ and adds the section. A value of any type counts, even
    // a binary one, for which ReadString would return def.
    return ReadValueAt(reg_->GetRootKey(), JoinPath(SplitPath(reg_->GetCurrentPath() + "\\" + section)),
                       ident, type, data);
}

void TRegistryIniFile::ReadSection(const String& section, TStrings& strings)
{
    reg_->ReadSection(section, strings);
}

void TRegistryIniFile::ReadSections(TStrings& strings)
{
    reg_->ReadSections(strings);
}

void TRegistryIniFile::ReadSectionValues(const String& section, TStrings& strings)
{
    reg_->ReadSectionValues(section, strings);
}

void TRegistryIniFile::EraseSection(const String& section)
{
    reg_->EraseSection(section);
}

void TRegistryIniFile::DeleteKey(const String& section, const String& ident)
{
    // Reaches the two-argument DeleteKey, which removes one value and leaves the section in place
    // even when it is then empty.
    reg_->DeleteKey(section, ident);
}
