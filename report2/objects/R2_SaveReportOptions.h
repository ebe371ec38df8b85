// The print settings that belong to the machine rather than to the report file (printer
// offsets, colour, pre-printed forms, two passes, page margins), read for a report from
// the registry or an INI file, in a section named after the report, after every load.
#pragma once

#include "platform/rtti/Persistent.h"

class TR2Report;

class TR2SaveReportOptions : public TPersistent {
    TALO_CLASS(TR2SaveReportOptions, TPersistent)
public:
    explicit TR2SaveReportOptions(TR2Report* Report = nullptr) : report_(Report) {}

    // From another options object only; anything else is refused (EConvertError).
    void Assign(TPersistent* Source) override;
    // OnLoadReportSetting when the report has it; else, with AutoLoadSaveSetting, the
    // settings of the section (SectionName, else the report's title, else its file name
    // without the folder). Flags missing from the section leave the report's values; a
    // missing offset, and a missing margin of a page the section counts, is 0.
    void LoadReportSettings(TR2Report* Report, const String& SectionName);

    bool GetAutoLoadSaveSetting() const { return AutoLoadSaveSetting; }
    void SetAutoLoadSaveSetting(bool Value) { AutoLoadSaveSetting = Value; }
    bool GetUseRegistry() const { return UseRegistry; }
    void SetUseRegistry(bool Value) { UseRegistry = Value; }
    const String& GetIniFileName() const { return IniFileName; }
    void SetIniFileName(const String& Value) { IniFileName = Value; }
    const String& GetRegistryPath() const { return RegistryPath; }
    void SetRegistryPath(const String& Value) { RegistryPath = Value; }

    bool AutoLoadSaveSetting = false;
    bool UseRegistry = true;
    String IniFileName;
    String RegistryPath = "RerezeZorizez\\ReportSettings\\";

private:
    TR2Report* report_;
};

void PublishSaveReportOptions();
