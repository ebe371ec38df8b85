// The registry store: keys and typed values under the root keys, kept in one text file
// per root (HKEY_CURRENT_USER.reg, ...) in the folder $TALO_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/talo, else ~/.config/talo. Key and value names match without regard
// to ASCII case. Every change re-reads the file under a lock and replaces it atomically,
// so two processes writing at once never lose each other's keys.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <memory>

class TStrings;

using HKEY = Cardinal;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights; a key opened without KEY_SET_VALUE cannot be written.
constexpr Cardinal KEY_QUERY_VALUE = 0x0001;
constexpr Cardinal KEY_SET_VALUE = 0x0002;
constexpr Cardinal KEY_CREATE_SUB_KEY = 0x0004;
constexpr Cardinal KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr Cardinal KEY_READ = 0x20019;
constexpr Cardinal KEY_WRITE = 0x20006;
constexpr Cardinal KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegKeyInfo {
    Integer NumSubKeys = 0;
    Integer MaxSubKeyLen = 0;
    Integer NumValues = 0;
    Integer MaxValueLen = 0;
    Integer MaxDataLen = 0;
};

class TRegistry : public TObject {
public:
    TRegistry() = default;
    explicit TRegistry(Cardinal access) : access_(access) {}

    HKEY GetRootKey() const { return rootKey_; }
    // Changing the root closes the open key.
    void SetRootKey(HKEY root);
    Cardinal GetAccess() const { return access_; }
    void SetAccess(Cardinal access) { access_ = access; }
    // The open key's path below the root, without a leading '\'.
    const String& GetCurrentPath() const { return currentPath_; }
    String CurrentPath() const { return currentPath_; }

    // A key starting with '\' is absolute; otherwise it is below the open key.
    // Missing keys are created when canCreate; false when the key cannot be opened.
    bool OpenKey(const String& key, bool canCreate);
    bool OpenKeyReadOnly(const String& key);
    void CloseKey();
    // Creates the key and the keys above it; raises ERegistryException when it cannot.
    bool CreateKey(const String& key);
    // Deletes the key with everything below it.
    bool DeleteKey(const String& key);
    bool KeyExists(const String& key);
    bool HasSubKeys();
    bool GetKeyInfo(TRegKeyInfo& info);
    void GetKeyNames(TStrings& strings);

    // Values of the open key (of the root when no key is open).
    bool ValueExists(const String& name);
    bool DeleteValue(const String& name);
    void GetValueNames(TStrings& strings);
    // -1 when the value does not exist; strings count their terminating zero.
    Integer GetDataSize(const String& name);
    TRegDataType GetDataType(const String& name);

    // A missing string value reads as ''; other missing values raise
    // "Failed to get data for '...'"; a value of another type raises
    // "Invalid data type for '...'".
    String ReadString(const String& name);
    void WriteString(const String& name, const String& value);
    void WriteExpandString(const String& name, const String& value);
    Integer ReadInteger(const String& name);
    void WriteInteger(const String& name, Integer value);
    bool ReadBool(const String& name);
    void WriteBool(const String& name, bool value);
    // Floats and dates are stored as the 8 bytes of a double (binary data).
    Double ReadFloat(const String& name);
    void WriteFloat(const String& name, Double value);
    TDateTime ReadDateTime(const String& name);
    void WriteDateTime(const String& name, TDateTime value);
    TDateTime ReadDate(const String& name) { return ReadDateTime(name); }
    void WriteDate(const String& name, TDateTime value) { WriteDateTime(name, value); }
    TDateTime ReadTime(const String& name) { return ReadDateTime(name); }
    void WriteTime(const String& name, TDateTime value) { WriteDateTime(name, value); }
    // Copies the data into buffer and returns its size; raises when it does not fit.
    Integer ReadBinaryData(const String& name, void* buffer, Integer bufSize);
    void WriteBinaryData(const String& name, const void* buffer, Integer bufSize);

protected:
    // The absolute path (without leading '\') that key names.
    String Resolve(const String& key) const;
    // The path of the open key, or of the root.
    String ValuePath() const { return keyOpen_ ? currentPath_ : String(); }
    void PutValue(const String& name, TRegDataType type, const String& data);
    // The data and type of a value; false when it is missing.
    bool GetValue(const String& name, TRegDataType& type, String& data);

private:
    HKEY rootKey_ = HKEY_CURRENT_USER;
    Cardinal access_ = KEY_ALL_ACCESS;
    String currentPath_;
    bool keyOpen_ = false;
    bool readOnly_ = false;
};

// An INI-style view of a registry key: a section is a subkey, an ident a value. Numbers
// and Booleans are written as text, and text is accepted when reading them.
class TRegIniFile : public TRegistry {
public:
    // Opens (creating it) the key fileName below HKEY_CURRENT_USER.
    explicit TRegIniFile(const String& fileName, Cardinal access = KEY_ALL_ACCESS);

    const String& GetFileName() const { return fileName_; }

    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;
    String ReadString(const String& section, const String& ident, const String& def);
    void WriteString(const String& section, const String& ident, const String& value);
    Integer ReadInteger(const String& section, const String& ident, Integer def);
    void WriteInteger(const String& section, const String& ident, Integer value);
    bool ReadBool(const String& section, const String& ident, bool def);
    void WriteBool(const String& section, const String& ident, bool value);
    // The value names of a section / the subkeys / "name=value" lines; each clears the
    // list first.
    void ReadSection(const String& section, TStrings& strings);
    void ReadSections(TStrings& strings);
    void ReadSectionValues(const String& section, TStrings& strings);
    void EraseSection(const String& section);
    using TRegistry::DeleteKey;
    void DeleteKey(const String& section, const String& ident);

private:
    // The registry path of a section ('' is the key itself).
    String SectionPath(const String& section) const;

    String fileName_;
};

// The INI-file interface over a registry key (TRegIniFile), for code that takes any
// settings store: a section is a subkey, an ident a value.
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const String& fileName, Cardinal access = KEY_ALL_ACCESS);
    ~TRegistryIniFile() override;

    String ReadString(const String& section, const String& ident, const String& def) override;
    void WriteString(const String& section, const String& ident, const String& value) override;
    Integer ReadInteger(const String& section, const String& ident, Integer def) override;
    void WriteInteger(const String& section, const String& ident, Integer value) override;
    bool ReadBool(const String& section, const String& ident, bool def) override;
    void WriteBool(const String& section, const String& ident, bool value) override;
    bool ValueExists(const String& section, const String& ident) override;
    void ReadSection(const String& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const String& section, TStrings& strings) override;
    void EraseSection(const String& section) override;
    void DeleteKey(const String& section, const String& ident) override;
    // Every change is stored at once: nothing to do.
    void UpdateFile() override {}

    TRegIniFile& RegIniFile() { return *reg_; }

private:
    std::unique_ptr<TRegIniFile> reg_;
};
