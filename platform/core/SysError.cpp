/*
 * Keeps one last error code per thread and translates between errno values, codes and message
 * texts. SetLastErrorFromErrno maps errno through kErrnoCodes into the thread's slot;
 * RaiseLastOSError reads the slot and throws EOSError with the text SysErrorMessage finds. Reading
 * or raising does not clear the slot, so a code stays until the same thread sets another.
 */
#include "platform/core/SysError.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <cerrno>
#include <cstring>

namespace {

thread_local Cardinal tLastError = ERROR_SUCCESS;

struct ErrnoCode {
    int err;
    Cardinal code;
};

// Both directions: the first entry of a code gives its errno (and so its text).
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},   {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},    {EPERM, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {ENOEXEC, ERROR_BAD_FORMAT},      {ENODEV, ERROR_INVALID_DRIVE},
    {EROFS, ERROR_WRITE_PROTECT},     {EBUSY, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_FILE_EXISTS},      {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},        {EILSEQ, ERROR_INVALID_NAME},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EEXIST, ERROR_ALREADY_EXISTS},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

// The texts of the automation codes.
constexpr struct {
    HRESULT code;
    const char* text;
} kResultTexts[] = {
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {E_FAIL, "Unspecified error"},
    {E_NOTIMPL, "Not implemented"},
    {E_INVALIDARG, "The parameter is incorrect."},
};

} // namespace

Cardinal GetLastError() { return tLastError; }

void SetLastError(Cardinal code) { tLastError = code; }

String SysErrorMessage(Cardinal code)
{
    if (code == ERROR_SUCCESS)
        return "The operation completed successfully";
    // Has no row in kErrnoCodes, so its text is given here.
    if (code == ERROR_NO_MORE_FILES)
        return "There are no more files";
    for (const ErrnoCode& e : kErrnoCodes)
        if (e.code == code)
            return std::strerror(e.err);
    // The codes are negative as HRESULT; the cast compares the same 32 bits, so E_FAIL matches
    // 0x80004005.
    for (const auto& r : kResultTexts)
        if (Cardinal(r.code) == code)
            return r.text;
    return Format("Unknown error %d", {code});
}

void RaiseLastOSError()
{
    // Read once, so the number and the text in the message belong to the same error.
    const Cardinal code = GetLastError();
    if (code == ERROR_SUCCESS)
        throw EOSError();
    throw EOSError("System Error.  Code: %d.\r\n%s", {code, SysErrorMessage(code)});
}

bool Win32Check(bool retVal)
{
    if (!retVal)
        RaiseLastOSError();
    return retVal;
}

namespace plat {

Cardinal ErrorCodeFromErrno(int err)
{
    // The first row of an errno wins: EEXIST gives ERROR_FILE_EXISTS (80), and its later
    // ERROR_ALREADY_EXISTS row serves only SysErrorMessage. Swapping the two changes the reported
    // code.
    for (const ErrnoCode& e : kErrnoCodes)
        if (e.err == err)
            return e.code;
    return ERROR_INVALID_PARAMETER;
}

void SetLastErrorFromErrno()
{
    // Call this straight after the failure, since a library call in between may change errno.
    SetLastError(ErrorCodeFromErrno(errno));
}

} // namespace plat
