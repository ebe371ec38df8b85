// A file without permissions stops only a process that is not root: while an
// Unprivileged lives, a root process acts as an ordinary user where it may.
#pragma once

#include <unistd.h>

class Unprivileged {
public:
    Unprivileged() : dropped_(geteuid() == 0 && seteuid(65534) == 0) {}
    ~Unprivileged()
    {
        if (dropped_ && seteuid(0) != 0)
            _exit(2);   // the rest of the run would not be what it claims to be
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool dropped_;
};
